// GLFW key and button numbers to the toolkit's codes.
//
// GLFW names physical keys by their US-layout character and reports letters
// upper case; the toolkit hands printable keys over as the character typed, so
// letters are lowered unless Shift is held. Shifted punctuation depends on the
// layout and is left as the unshifted character.
#include "app/keys.h"

#include <GLFW/glfw3.h>

#include "app/ofEvents.h"

namespace ofdetail {

int toolkitKeyFromGlfw(int key, int mods) {
  if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
    return (mods & GLFW_MOD_SHIFT) ? key : key - GLFW_KEY_A + 'a';
  }
  // Space to the grave accent are their ASCII characters in GLFW's numbering.
  if (key >= GLFW_KEY_SPACE && key <= GLFW_KEY_GRAVE_ACCENT) return key;
  if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return OF_KEY_F1 + (key - GLFW_KEY_F1);
  if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return '0' + (key - GLFW_KEY_KP_0);

  switch (key) {
    case GLFW_KEY_ESCAPE: return OF_KEY_ESC;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return OF_KEY_RETURN;
    case GLFW_KEY_TAB: return OF_KEY_TAB;
    case GLFW_KEY_BACKSPACE: return OF_KEY_BACKSPACE;
    case GLFW_KEY_DELETE: return OF_KEY_DEL;
    case GLFW_KEY_KP_DECIMAL: return '.';
    case GLFW_KEY_KP_DIVIDE: return '/';
    case GLFW_KEY_KP_MULTIPLY: return '*';
    case GLFW_KEY_KP_SUBTRACT: return '-';
    case GLFW_KEY_KP_ADD: return '+';
    case GLFW_KEY_KP_EQUAL: return '=';
    case GLFW_KEY_LEFT: return OF_KEY_LEFT;
    case GLFW_KEY_UP: return OF_KEY_UP;
    case GLFW_KEY_RIGHT: return OF_KEY_RIGHT;
    case GLFW_KEY_DOWN: return OF_KEY_DOWN;
    case GLFW_KEY_PAGE_UP: return OF_KEY_PAGE_UP;
    case GLFW_KEY_PAGE_DOWN: return OF_KEY_PAGE_DOWN;
    case GLFW_KEY_HOME: return OF_KEY_HOME;
    case GLFW_KEY_END: return OF_KEY_END;
    case GLFW_KEY_INSERT: return OF_KEY_INSERT;
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT: return OF_KEY_SHIFT;
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL: return OF_KEY_CONTROL;
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT: return OF_KEY_ALT;
    case GLFW_KEY_LEFT_SUPER:
    case GLFW_KEY_RIGHT_SUPER: return OF_KEY_SUPER;
    default: return -1;
  }
}

int toolkitButtonFromGlfw(int button) {
  switch (button) {
    case GLFW_MOUSE_BUTTON_LEFT: return OF_MOUSE_BUTTON_LEFT;
    case GLFW_MOUSE_BUTTON_MIDDLE: return OF_MOUSE_BUTTON_MIDDLE;
    case GLFW_MOUSE_BUTTON_RIGHT: return OF_MOUSE_BUTTON_RIGHT;
    default: return button;  // 3 and up keep the window system's number
  }
}

}  // namespace ofdetail

// GLFW's key and button numbers reach the application as the toolkit's codes:
// Escape as 27, printable keys as the character typed.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "app/keys.h"
#include "app/ofEvents.h"

namespace {

// Each row is independent and is judged by its return value alone. Letters follow the Shift bit,
// so A without modifiers gives 'a' and Q with Shift gives 'Q', while Escape stays 27 whatever is
// held. Keys with no toolkit code give -1.
TEST(KeyTranslation, KeysBecomeToolkitCodes) {
  struct Case {
    int glfwKey;
    int mods;
    int expected;
  } cases[] = {
      {GLFW_KEY_ESCAPE, 0, 27},
      {GLFW_KEY_ESCAPE, GLFW_MOD_SHIFT | GLFW_MOD_CONTROL, 27},
      {GLFW_KEY_A, 0, 'a'},
      {GLFW_KEY_Z, 0, 'z'},
      {GLFW_KEY_Q, GLFW_MOD_SHIFT, 'Q'},
      {GLFW_KEY_SPACE, 0, ' '},
      {GLFW_KEY_0, 0, '0'},
      {GLFW_KEY_SLASH, 0, '/'},
      {GLFW_KEY_GRAVE_ACCENT, 0, '`'},
      {GLFW_KEY_KP_7, 0, '7'},
      {GLFW_KEY_KP_ADD, 0, '+'},
      {GLFW_KEY_ENTER, 0, OF_KEY_RETURN},
      {GLFW_KEY_KP_ENTER, 0, OF_KEY_RETURN},
      {GLFW_KEY_BACKSPACE, 0, OF_KEY_BACKSPACE},
      {GLFW_KEY_DELETE, 0, OF_KEY_DEL},
      {GLFW_KEY_F1, 0, OF_KEY_F1},
      {GLFW_KEY_F12, 0, OF_KEY_F12},
      {GLFW_KEY_LEFT, 0, OF_KEY_LEFT},
      {GLFW_KEY_RIGHT_SHIFT, GLFW_MOD_SHIFT, OF_KEY_SHIFT},
      {GLFW_KEY_UNKNOWN, 0, -1},
      {GLFW_KEY_MENU, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ofdetail::toolkitKeyFromGlfw(c.glfwKey, c.mods), c.expected)
        << "GLFW key " << c.glfwKey << " mods " << c.mods;
  }
}

TEST(KeyTranslation, SpecialKeysStayClearOfCharacters) {
  // GLFW numbers its non-printable keys from Escape upwards, so this sweep covers them all, along
  // with unassigned numbers in between.
  for (int k = GLFW_KEY_ESCAPE; k <= GLFW_KEY_LAST; k++) {
    const int code = ofdetail::toolkitKeyFromGlfw(k, 0);
    // Negative results mean no code, and results below 128 are plain characters, such as 27 for
    // Escape or '7' from the keypad.
    if (code < 0 || code < 128) continue;
    EXPECT_GE(code, 0xE000) << "GLFW key " << k;
  }
}

TEST(KeyTranslation, ButtonsBecomeLeftMiddleRight) {
  EXPECT_EQ(ofdetail::toolkitButtonFromGlfw(GLFW_MOUSE_BUTTON_LEFT), OF_MOUSE_BUTTON_LEFT);
  EXPECT_EQ(ofdetail::toolkitButtonFromGlfw(GLFW_MOUSE_BUTTON_MIDDLE), OF_MOUSE_BUTTON_MIDDLE);
  EXPECT_EQ(ofdetail::toolkitButtonFromGlfw(GLFW_MOUSE_BUTTON_RIGHT), OF_MOUSE_BUTTON_RIGHT);
  // A button beyond the first three keeps its GLFW number.
  EXPECT_EQ(ofdetail::toolkitButtonFromGlfw(GLFW_MOUSE_BUTTON_5), GLFW_MOUSE_BUTTON_5);
}

}  // namespace

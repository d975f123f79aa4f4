// The application base class: the operations the frame loop calls and the
// adapters that turn window events into them.
//
// All calls arrive on the main thread. The declaration order of the virtual
// functions is the order of the virtual table and is kept on purpose.
#pragma once

#include "app/ofEvents.h"

// Splits each loop, window, key and mouse event into two virtual overloads: one takes the event
// record, the other plain values. The frame loop and the window callbacks call the record form,
// whose default body unpacks the record and calls the plain form on the same object. A subclass
// normally overrides the plain form; overriding the record form instead cuts off the plain one
// unless the override calls it. Default plain bodies are empty, so a subclass supplies just the
// hooks it needs.
class ofSoundBuffer;

class ofBaseSoundInput {
 public:
  virtual ~ofBaseSoundInput() = default;
  virtual void audioIn(ofSoundBuffer&) {}
  virtual void audioIn(float*, int, int, int, unsigned long long) {}
  virtual void audioIn(float*, int, int) {}
  virtual void audioReceived(float*, int, int) {}
};

class ofBaseSoundOutput {
 public:
  virtual ~ofBaseSoundOutput() = default;
  virtual void audioOut(ofSoundBuffer&) {}
  virtual void audioOut(float*, int, int, int, unsigned long long) {}
  virtual void audioOut(float*, int, int) {}
  virtual void audioRequested(float*, int, int) {}
};

class ofBaseApp : public ofBaseSoundInput, public ofBaseSoundOutput {
 public:
  ofBaseApp() = default;
  // ofRunApp deletes the application through an ofBaseApp pointer, so the destructor has to be
  // virtual for the subclass's own to run.
  ~ofBaseApp() override = default;

  virtual void setup() {}
  virtual void update() {}
  virtual void draw() {}
  virtual void exit() {}

  virtual void windowResized(int, int) {}
  virtual void keyPressed(int) {}
  virtual void keyReleased(int) {}
  virtual void mouseMoved(int, int) {}
  virtual void mouseDragged(int, int, int) {}
  virtual void mousePressed(int, int, int) {}
  virtual void mouseReleased(int, int, int) {}
  virtual void mouseScrolled(int, int, float, float) {}
  virtual void mouseEntered(int, int) {}
  virtual void mouseExited(int, int) {}
  // Taken by value: an override works on its own copy of the file list.
  virtual void dragEvent(ofDragInfo) {}
  virtual void gotMessage(ofMessage) {}

  // Overriding setup() in a subclass hides this overload by name there, but the loop calls through
  // ofBaseApp and still reaches it.
  virtual void setup(ofEventArgs&) { setup(); }
  virtual void update(ofEventArgs&) { update(); }
  virtual void draw(ofEventArgs&) { draw(); }
  virtual void exit(ofEventArgs&) { exit(); }

  virtual void windowResized(ofResizeEventArgs& r) { windowResized(r.width, r.height); }
  virtual void keyPressed(ofKeyEventArgs& k) { keyPressed(k.key); }
  virtual void keyReleased(ofKeyEventArgs& k) { keyReleased(k.key); }

  // The position is stored before the plain call, so an override that reads mouseX and mouseY sees
  // the values it was passed.
  virtual void mouseMoved(ofMouseEventArgs& m) {
    storePointer(m);
    mouseMoved(mouseX, mouseY);
  }
  virtual void mouseDragged(ofMouseEventArgs& m) {
    storePointer(m);
    mouseDragged(mouseX, mouseY, m.button);
  }
  virtual void mousePressed(ofMouseEventArgs& m) {
    storePointer(m);
    mousePressed(mouseX, mouseY, m.button);
  }
  virtual void mouseReleased(ofMouseEventArgs& m) {
    storePointer(m);
    mouseReleased(mouseX, mouseY, m.button);
  }
  // Scrolling passes its position on without storing it; mouseX and mouseY keep their earlier
  // values.
  virtual void mouseScrolled(ofMouseEventArgs& m) {
    mouseScrolled(static_cast<int>(m.x), static_cast<int>(m.y), m.scrollX, m.scrollY);
  }
  virtual void mouseEntered(ofMouseEventArgs& m) {
    mouseEntered(static_cast<int>(m.x), static_cast<int>(m.y));
  }
  virtual void mouseExited(ofMouseEventArgs& m) {
    mouseExited(static_cast<int>(m.x), static_cast<int>(m.y));
  }
  virtual void dragged(ofDragInfo& drag) { dragEvent(drag); }
  virtual void messageReceived(ofMessage& message) { gotMessage(message); }

  virtual void touchDown(int, int, int) {}
  virtual void touchMoved(int, int, int) {}
  virtual void touchUp(int, int, int) {}
  virtual void touchDoubleTap(int, int, int) {}
  virtual void touchCancelled(int, int, int) {}
  virtual void touchDown(ofTouchEventArgs&) {}
  virtual void touchMoved(ofTouchEventArgs&) {}
  virtual void touchUp(ofTouchEventArgs&) {}
  virtual void touchDoubleTap(ofTouchEventArgs&) {}
  virtual void touchCancelled(ofTouchEventArgs&) {}

  // Last pointer position, kept by the moved/dragged/pressed/released adapters.
  int mouseX = 0;
  int mouseY = 0;

 private:
  // The casts cut toward zero: 10.9 becomes 10 and -0.5 becomes 0.
  void storePointer(const ofMouseEventArgs& m) {
    mouseX = static_cast<int>(m.x);
    mouseY = static_cast<int>(m.y);
  }
};

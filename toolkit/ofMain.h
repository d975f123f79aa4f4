// Everything the application may call of the toolkit layer.
#pragma once

#include "app/ofAppRunner.h"
#include "app/ofBaseApp.h"
#include "graphics/ofFbo.h"
#include "graphics/ofGraphics.h"
#include "log/ofLog.h"
#include "math/ofColor.h"
#include "math/ofMath.h"
#include "math/ofVec3f.h"
#include "sound/ofSoundPlayer.h"

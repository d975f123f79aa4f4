// Proves that the global parameters read zero until they are filled in.
#include <gtest/gtest.h>

#include "ofApp.h"

TEST(ParamsBeforeSetup, EveryMemberReadsZero) {
  EXPECT_EQ(param.emitterCenter, ofVec3f(0, 0, 0));
  EXPECT_EQ(param.emitterRadius, 0.0f);
  EXPECT_EQ(param.velocityRadius, 0.0f);
  EXPECT_EQ(param.lifetime, 0.0f);
  EXPECT_EQ(param.rotationRate, 0.0f);
  EXPECT_EQ(param.radialForce, 0.0f);
  EXPECT_EQ(param.spinForce, 0.0f);
  EXPECT_EQ(param.friction, 0.0f);
}

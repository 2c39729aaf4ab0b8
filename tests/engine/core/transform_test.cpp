// A transform's world matrix: the product of translate, rotate and scale down its parents, kept
// until its own pose or a parent's changes.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"

namespace {

using eng::Mat4;
using eng::Vec3;

Mat4 composed(const eng::Transform& t) {
  const Mat4 local = glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                     glm::scale(Mat4(1.0f), t.localScale());
  return t.parent() ? composed(*t.parent()) * local : local;
}

struct Pose {
  Vec3 position, euler, scale;
};

const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1500.25f, -3.5f, 9000.125f}, {10, 45, -30}, {1, 1, 1}},
    {{-0.001f, 2, 3}, {90, 0, 0}, {2, 0.5f, 3}},
    {{7, 8, 9}, {-170, 250, 33.3f}, {-1, 1, 1}},  // mirrored
    {{0, 1e-7f, -4}, {0, 180, 0}, {0, 1, 1}},     // flattened
    {{123.456f, 0, -789.5f}, {12.5f, -77, 180}, {1e-3f, 40, 1}},
};

TEST(TransformTest, TheWorldMatrixIsTheProductOfEveryPoseAboveAndFollowsChanges) {
  eng::World world;
  std::vector<eng::Transform*> chain;
  eng::Transform* parent = nullptr;
  for (int i = 0; i < 4; ++i) {
    auto* go = world.createObject("Link", parent);
    chain.push_back(&go->transform());
    parent = chain.back();
  }
  for (size_t k = 0; k < std::size(kPoses); ++k)
    for (size_t link = 0; link < chain.size(); ++link) {
      // Pose one link, then read every link: those below it follow, those above stay.
      const Pose& p = kPoses[(k + link) % std::size(kPoses)];
      chain[link]->setLocalPosition(p.position);
      chain[link]->setLocalRotation(eng::math::euler(p.euler));
      chain[link]->setLocalScale(p.scale);
      for (const eng::Transform* t : chain) {
        const Mat4 want = composed(*t);
        EXPECT_EQ(t->localToWorldMatrix(), want) << "pose " << k << ", link " << link;
        EXPECT_EQ(t->localToWorldMatrix(), want) << "asked again";
      }
    }
}

}  // namespace

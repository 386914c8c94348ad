// The activation contract that components' own lists rely on: OnEnable and OnDisable
// alternate, once per change of isActiveAndEnabled, in a stated order, whatever hooks do
// meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Shared by each Listed in whatever world it lives. A label gets "+" on enable, "-" on disable and
// "~" on destroy, so one vector shows the order across objects. Tests that care only about a later
// part clear it again midway.
std::vector<std::string> gTrace;

// Keeps itself in a list the way cameras and canvases do, and checks each hook against it.
class Listed : public Component {
  ENGINE_COMPONENT(Listed)
 public:
  // One list for the whole process, not one per world. It holds raw pointers, so a component must
  // have left it in OnDisable before it is destroyed.
  static inline std::vector<Listed*> list;
  explicit Listed(std::string l = {}) : label(std::move(l)) {}
  std::string label;
  std::function<void(Listed&)> onEnable, onDisable, onUpdate;
  int enables = 0, disables = 0;

  bool InList() const { return std::find(list.begin(), list.end(), this) != list.end(); }
  // The component lists itself, counts and traces before it runs the callback. A callback that
  // switches the object off re-enters OnDisable, which must already find it in the list.
  void OnEnable() override {
    EXPECT_FALSE(InList()) << label << " enabled twice";
    EXPECT_TRUE(isActiveAndEnabled()) << label;
    list.push_back(this);
    ++enables;
    gTrace.push_back(label + "+");
    if (onEnable) onEnable(*this);
  }
  void OnDisable() override {
    EXPECT_TRUE(InList()) << label << " disabled while not enabled";
    EXPECT_FALSE(isActiveAndEnabled()) << label;
    list.erase(std::find(list.begin(), list.end(), this));
    ++disables;
    gTrace.push_back(label + "-");
    // Last for the same reason as in OnEnable: by now the component is out of the list, so a
    // callback that switches the object on again can re-enter OnEnable without looking enabled
    // twice.
    if (onDisable) onDisable(*this);
  }
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
  // Destroying something enabled must disable it first, so by this point it is no longer listed.
  void OnDestroy() override {
    EXPECT_FALSE(InList()) << label << " destroyed while still listed";
    gTrace.push_back(label + "~");
  }
};
ENGINE_DEFINE_NO_METHODS(Listed, Component)

class ActivationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gTrace.clear();
    Listed::list.clear();
  }
  // Every component's list membership matches its state, and hooks balanced.
  void ExpectConsistent() { ExpectConsistent(world); }
  // Static and given a world because some tests build their own. It can run between any two steps:
  // the difference of the counters is 1 while enabled and 0 while not, however many rounds went
  // before.
  static void ExpectConsistent(World& world) {
    world.ForEachObject([&](GameObject& o) {
      for (const auto& c : o.components())
        if (auto* l = ComponentCast<Listed>(c.get())) {
          EXPECT_EQ(l->InList(), l->isActiveAndEnabled()) << l->label;
          EXPECT_EQ(l->enables - l->disables, l->isActiveAndEnabled() ? 1 : 0) << l->label;
          // Holds because these tests never switch a component off by itself, only its object or a
          // parent.
          EXPECT_EQ(l->isActiveAndEnabled(), o.activeInHierarchy()) << l->label;
        }
    });
  }
  Listed* Make(const std::string& label, GameObject* parent = nullptr, bool active = true) {
    return Make(world, label, parent, active);
  }
  // The label names both the object and its component, so world.Find(label) works too. On an
  // active object AddComponent enables the component before it returns. With active false nothing
  // is enabled until the object is switched on.
  static Listed* Make(World& world, const std::string& label, GameObject* parent = nullptr, bool active = true) {
    GameObject* o = parent ? parent->CreateChild(label, active) : world.CreateObject(label, active);
    return o->AddComponent<Listed>(label);
  }
  World world;
};

}  // namespace

TEST_F(ActivationTest, EnableAndDisableRunInAddOrderThenChildren) {
  // Built inactive, so nothing is traced until SetActive(true) runs the whole tree in one pass.
  GameObject* root = world.CreateObject("root", false);
  root->AddComponent<Listed>("r1");
  root->AddComponent<Listed>("r2");
  Make("a", root);
  Make("b", root)->gameObject()->AddComponent<Listed>("b2");
  root->SetActive(true);
  root->SetActive(false);
  // Disabling follows the same order as enabling, not the reverse: an object's components as they
  // were added, then its children as they were created.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"r1+", "r2+", "a+", "b+", "b2+", "r1-", "r2-", "a-", "b-", "b2-"}));
}

TEST_F(ActivationTest, HooksThatSwitchObjectsBackAndForthKeepListsExact) {
  struct Case {
    const char* name;
    std::function<void(World&, Listed* first, Listed* second)> arrange;
  };
  const Case cases[] = {
      {"OnEnable switches its object off",
       [](World&, Listed* first, Listed*) { first->onEnable = [](Listed& l) { l.gameObject()->SetActive(false); }; }},
      {"OnDisable switches its object on again",
       [](World&, Listed* first, Listed*) {
         first->onDisable = [](Listed& l) {
           // Cleared first so the bounce happens in the first round only. Later rounds then check
           // that a plain switch off still works after it.
           l.onDisable = nullptr;
           l.gameObject()->SetActive(true);
         };
       }},
      {"OnDisable of the parent switches the child off",
       [](World&, Listed* first, Listed* second) {
         // The child is about to be disabled by the parent's own pass, so it must get one
         // OnDisable, not two. Its own switch then stays off, and switching the parent on again
         // does not enable it.
         first->onDisable = [second](Listed&) { second->gameObject()->SetActive(false); };
       }},
      {"OnEnable destroys its own object",
       [](World& w, Listed* first, Listed*) { first->onEnable = [&w](Listed& l) { w.Destroy(l.gameObject()); }; }},
      {"OnDisable re-parents the child to the top",
       [](World&, Listed* first, Listed* second) {
         // The child leaves the subtree while that subtree is being switched off. As a root it is
         // active whatever its old parent does, so it has to end up enabled and listed.
         first->onDisable = [second](Listed&) { second->transform().SetParent(nullptr); };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Listed* first = Make(w, "first");
    Listed* second = Make(w, "second", first->gameObject());
    // Its hooks come after first's on the same object, so it meets whatever first's callback has
    // just changed.
    first->gameObject()->AddComponent<Listed>("sibling");
    ExpectConsistent(w);
    c.arrange(w, first, second);
    // Kept as an id because one case destroys the object. After the frame that frees it, first may
    // no longer be used, and Resolve(id) ends the loop.
    const ObjectId id = first->gameObject()->Id();
    // Repeated because a hook that leaves a count off by one may show it only on the next switch.
    for (int i = 0; i < 3 && w.Resolve(id); ++i) {
      first->gameObject()->SetActive(false);
      ExpectConsistent(w);
      first->gameObject()->SetActive(true);
      ExpectConsistent(w);
      w.Frame(0.02f);
      ExpectConsistent(w);
    }
  }
}

TEST_F(ActivationTest, ObjectsMadeAndDestroyedDuringAPassAndOnLoadsAreListedExactly) {
  world.SetSceneList({{"One",
                       [this](World& w) {
                         Listed* kept = Make("kept");
                         kept->onUpdate = [this](Listed&) {
                           // Made and destroyed from inside the update pass.
                           if (world.time().frameCount == 2) Make("made");
                           if (world.time().frameCount == 3) world.Destroy(world.Find("made"));
                         };
                         // Lets "kept" outlive the load of the second scene, while "scene" and
                         // "asleep" go with the first.
                         w.DontDestroyOnLoad(kept->gameObject());
                         Make("scene");
                         Make("asleep", nullptr, false);
                       }},
                      {"Two", [this](World&) { Make("next"); }}});
  world.LoadSceneImmediately(0);
  // Enough frames for "made" to be created in one update pass and destroyed in a later one.
  for (int i = 0; i < 4; ++i) {
    world.Frame(0.02f);
    ExpectConsistent();
  }
  EXPECT_EQ(world.Find("made"), nullptr);
  world.LoadScene(1);
  world.Frame(0.02f);
  ExpectConsistent();
  std::vector<std::string> labels;
  for (Listed* l : Listed::list) labels.push_back(l->label);
  // Enable order: "kept" stayed listed from the first scene, and "next" was appended by the
  // second.
  EXPECT_EQ(labels, (std::vector<std::string>{"kept", "next"}));
  // The one destroyed while inactive was never enabled, so it only goes.
  EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "asleep+"), 0);
  EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "asleep~"), 0);  // never woke either
  // The load disables it exactly once.
  EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "scene-"), 1);
  // "made~" comes directly after "made-", with no other hook traced between the two.
  EXPECT_EQ(std::find(gTrace.begin(), gTrace.end(), "made-") + 1, std::find(gTrace.begin(), gTrace.end(), "made~"));
}

TEST_F(ActivationTest, TheWorldEndingDisablesWhatIsEnabled) {
  std::vector<std::string> trace;
  {
    World w;
    w.CreateObject("a")->AddComponent<Listed>("a");
    w.CreateObject("b", false)->AddComponent<Listed>("b");
    w.Frame(0.02f);
    // Cleared just before the world goes out of scope, so the trace holds only what its destructor
    // causes. "b" was never active and leaves no entry, not even "b~".
    gTrace.clear();
  }
  EXPECT_EQ(gTrace, (std::vector<std::string>{"a-", "a~"}));
  EXPECT_TRUE(Listed::list.empty());

  // What an OnDestroy makes while the world ends goes with it.
  gTrace.clear();
  {
    World w;
    // Set on onDisable, which runs before maker's OnDestroy. That is why "late+" stands between
    // "maker-" and "maker~" in the trace below.
    w.CreateObject("maker")->AddComponent<Listed>("maker")->onDisable = [&w](Listed&) {
      w.CreateObject("late")->AddComponent<Listed>("late");
    };
  }
  // "late" is enabled at once even though the world is ending, and still gets its own disable and
  // destroy.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"maker+", "maker-", "late+", "maker~", "late-", "late~"}));
  EXPECT_TRUE(Listed::list.empty());
}

TEST_F(ActivationTest, AComponentAddedToALiveObjectDuringABuildWakesAtOnce) {
  GameObject* live = world.CreateObject("live");
  // The build function ignores the root it is handed and adds to an object that is already awake.
  // Waking is held back for the object being built, but that must not delay, drop or repeat the
  // OnEnable of "added".
  Template t{"Builder", true, [live](GameObject&) { live->AddComponent<Listed>("added"); }};
  world.Instantiate(t);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"added+"}));
  ExpectConsistent();
}

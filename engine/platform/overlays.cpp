#include "engine/platform/overlays.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/platform/services.h"

#ifdef ZINDREL_PLATFORM_HAS_UI
#include "engine/ui/layout.h"
#endif

namespace eng::platform {

#ifdef ZINDREL_PLATFORM_HAS_UI

namespace {
constexpr int kOverlayOrder = 32000;  // above every screen of the game
constexpr int kAlertButtons = 3;
constexpr int kNoteLines = 3;

// Acts only on a change, since sync asks for the same state frame after frame; a null object is
// skipped.
void setActive(GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->setActive(on);
}
void setText(ui::Text* t, const std::string& s) {
  if (t && t->text != s) t->text = s;
}
// Rounds up, so 0.2 reads as 1 and 0 appears only once the time is up. The clamp is for the Skip
// countdown, which goes negative after its moment has passed.
std::string seconds(float s) { return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, s)))); }
}  // namespace

class OverlayViews {
 public:
  Ref<GameObject> root;
  Ref<GameObject> ad, adSkipWait;
  Ref<ui::Text> adBody, adCountdown, adSkipIn;
  Ref<ui::Image> adProgress;
  Ref<ui::Button> adSkip;
  Ref<GameObject> store;
  Ref<ui::Text> storeProduct, storePrice, storeDescription;
  Ref<ui::Button> storeConfirm, storeCancel;
  Ref<GameObject> alert;
  Ref<ui::Text> alertTitle, alertMessage;
  Ref<ui::Button> alertButtons[kAlertButtons];
  // Id of the alert whose text the widgets hold. AlertQueue numbers from 1, so -1 matches no alert
  // and forces a refill.
  int alertId = -1;
  Ref<GameObject> notes;
  Ref<GameObject> noteBoxes[kNoteLines];
  Ref<ui::Text> noteTexts[kNoteLines];

  void build(World& world);
  void wire();
  void sync(Services& s);
};

void OverlayViews::build(World& world) {
  const ui::Theme& th = ui::theme();
  GameObject* canvas = ui::canvas(world, "PlatformOverlay", kOverlayOrder);
  world.dontDestroyOnLoad(canvas);
  root = canvas;

  // The advertisement: the whole screen, something moving, a Skip button after a moment.
  ui::Image* adPanel = ui::panel(canvas, "Advertisement", ui::fill(), Color{0.05f, 0.09f, 0.2f, 1.0f});
  ad = &adPanel->gameObject();
  GameObject* a = ad.get();
  ui::label(a, "Title", "ADVERTISEMENT", ui::at(ui::anchor::Top, {0, -40}, {900, 60}), 40, th.highlight);
  adBody = ui::label(a, "Body", "", ui::centered({1000, 200}), 34, th.text);
  adCountdown = ui::label(a, "Countdown", "", ui::at(ui::anchor::Bottom, {0, 110}, {600, 40}), 26, th.text);
  ui::panel(a, "ProgressBack", ui::at(ui::anchor::Bottom, {0, 80}, {800, 12}), Color{1, 1, 1, 0.2f})->raycastTarget =
      false;
  adProgress = ui::panel(a, "Progress", ui::at(ui::anchor::Bottom, {0, 80}, {800, 12}), th.highlight);
  adProgress->raycastTarget = false;
  // The filled type lets sync show progress through fillAmount while the bar keeps its full size.
  adProgress->type = ui::ImageType::Filled;
  adSkip = ui::button(a, "Skip", "SKIP", ui::at(ui::anchor::BottomRight, {-40, 30}, {200, 64}));
  // Shares the corner with the Skip button; sync shows one or the other, never both.
  adSkipIn = ui::label(a, "SkipIn", "", ui::at(ui::anchor::BottomRight, {-40, 30}, {240, 64}), 24, th.text);
  adSkipWait = &adSkipIn->gameObject();

  // The sandbox store's purchase dialog.
  ui::Image* storeDim = ui::panel(canvas, "Store", ui::fill(), Color{0, 0, 0, 0.6f});
  store = &storeDim->gameObject();
  GameObject* sp = &ui::panel(store.get(), "Panel", ui::centered({700, 400}), th.panel)->gameObject();
  ui::label(sp, "Title", "SANDBOX STORE", ui::at(ui::anchor::Top, {0, -24}, {640, 44}), 32, th.highlight);
  storeProduct = ui::label(sp, "Product", "", ui::at(ui::anchor::Top, {0, -90}, {640, 44}), 34, th.text);
  storePrice = ui::label(sp, "Price", "", ui::at(ui::anchor::Top, {0, -140}, {640, 40}), 30, th.highlight);
  storeDescription = ui::label(sp, "Description", "", ui::at(ui::anchor::Top, {0, -190}, {640, 80}), 24, th.text);
  storeConfirm = ui::button(sp, "Confirm", "CONFIRM", ui::at(ui::anchor::BottomLeft, {40, 30}, {280, 72}));
  storeCancel = ui::button(sp, "Cancel", "CANCEL", ui::at(ui::anchor::BottomRight, {-40, 30}, {280, 72}));

  // Native alerts.
  ui::Image* alertDim = ui::panel(canvas, "Alert", ui::fill(), Color{0, 0, 0, 0.5f});
  alert = &alertDim->gameObject();
  GameObject* ap = &ui::panel(alert.get(), "Panel", ui::centered({700, 340}), th.panel)->gameObject();
  alertTitle = ui::label(ap, "Title", "", ui::at(ui::anchor::Top, {0, -24}, {640, 44}), 32, th.highlight);
  alertMessage = ui::label(ap, "Message", "", ui::at(ui::anchor::Top, {0, -80}, {640, 140}), 28, th.text);
  // The buttons all start at the centre with no label; sync spreads out and names the ones an
  // alert uses.
  for (int i = 0; i < kAlertButtons; ++i)
    alertButtons[i] = ui::button(ap, "Button" + std::to_string(i), "", ui::at(ui::anchor::Bottom, {0, 30}, {200, 72}));

  // Notes: a short stack at the top that lets the pointer through.
  notes = ui::node(canvas, "Notes", ui::at(ui::anchor::Top, {0, -20}, {900, 3 * 60}));
  // Boxes 52 high at steps of 60 land at 0, -60 and -120, which fits the node's height of 180.
  for (int i = 0; i < kNoteLines; ++i) {
    ui::Image* box = ui::panel(notes.get(), "Note" + std::to_string(i),
                               ui::at(ui::anchor::Top, {0, -60.0f * i}, {900, 52}), th.panel);
    box->raycastTarget = false;
    noteBoxes[i] = &box->gameObject();
    noteTexts[i] = ui::label(&box->gameObject(), "Text", "", ui::fill(8), 24, th.text);
  }
  for (GameObject* g : {ad.get(), store.get(), alert.get()}) g->setActive(false);
}

void OverlayViews::sync(Services& s) {
  // Advertisement.
  auto* ads = dynamic_cast<DesktopAds*>(&s.ads());
  const bool showingAd = ads && ads->isShowing();
  setActive(ad.get(), showingAd);
  if (showingAd) {
    const PlatformSettings& st = settings();
    const bool rewarded = ads->showingKind() == AdKind::Rewarded;
    setText(adBody.get(),
            rewarded ? "Sandbox rewarded advertisement\nWatch it to the end for your reward" : "Sandbox advertisement");
    setText(adCountdown.get(), "Ends in " + seconds(ads->remaining()));
    // The bar grows with elapsed time: with a length of 5 and 4 left it stands at 0.2. A length of
    // zero counts as finished, which avoids dividing by it.
    if (auto* p = adProgress.get()) p->fillAmount = st.adLength > 0 ? 1.0f - ads->remaining() / st.adLength : 1.0f;
    const bool skip = ads->canSkip();
    if (auto* b = adSkip.get()) setActive(&b->gameObject(), skip);
    setActive(adSkipWait.get(), !skip);
    // Elapsed time is the length minus what remains. With a length of 5 and 4.2 left, 0.8 has run,
    // so a Skip due after 2 is 1.2 away and reads as 2.
    setText(adSkipIn.get(), "Skip in " + seconds(st.adSkipAfter - (st.adLength - ads->remaining())));
  }

  // Store dialog.
  auto* shop = dynamic_cast<SandboxStore*>(&s.purchases());
  const Product* asking = shop ? shop->askingFor() : nullptr;
  setActive(store.get(), asking != nullptr);
  if (asking) {
    setText(storeProduct.get(), asking->title);
    setText(storePrice.get(), asking->priceText);
    setText(storeDescription.get(), asking->description);
  }

  // Alerts: the front one; its buttons are rebuilt when another alert comes to the front.
  const Alert* front = showingAd ? nullptr : s.alerts().current();
  setActive(alert.get(), front != nullptr);
  if (front && front->id != alertId) {
    alertId = front->id;
    setText(alertTitle.get(), front->title);
    setText(alertMessage.get(), front->message);
    // Limits the row to the widgets that exist; spare widgets are hidden in the loop.
    const int n = std::min<int>(kAlertButtons, static_cast<int>(front->buttons.size()));
    for (int i = 0; i < kAlertButtons; ++i) {
      ui::Button* b = alertButtons[i].get();
      if (!b) continue;
      setActive(&b->gameObject(), i < n);
      if (i >= n) continue;
      auto* rt = b->getComponent<ui::RectTransform>();
      // Centres the row at a spacing of 220 for buttons 200 wide: one sits at 0, two at -110 and
      // 110, three at -220, 0 and 220.
      rt->setAnchoredPosition({(i - (n - 1) * 0.5f) * 220.0f, 30});
      if (auto* t = b->gameObject().getComponentInChildren<ui::Text>(true)) t->text = front->buttons[i].label;
    }
  }
  // Forgets the id while nothing is shown, so the next alert, even the same one after an
  // advertisement, is filled in afresh.
  if (!front) alertId = -1;

  // Notes, newest at the top.
  const auto& list = s.alerts().notes();
  for (int i = 0; i < kNoteLines; ++i) {
    // Counts back from the end, where new notes are added. With five notes the rows show indexes
    // 4, 3 and 2; with one, the second row gets -1 and is hidden.
    const int idx = static_cast<int>(list.size()) - 1 - i;
    setActive(noteBoxes[i].get(), idx >= 0);
    if (idx >= 0) setText(noteTexts[i].get(), list[static_cast<size_t>(idx)].text);
  }
}

// Every handler looks the services up when clicked: the set may have been swapped since.
void OverlayViews::wire() {
  adSkip->onClick.addListener([] {
    if (auto* a = dynamic_cast<DesktopAds*>(&services().ads())) a->skip();
  });
  storeConfirm->onClick.addListener([] {
    if (auto* st = dynamic_cast<SandboxStore*>(&services().purchases())) st->confirm();
  });
  storeCancel->onClick.addListener([] {
    if (auto* st = dynamic_cast<SandboxStore*>(&services().purchases())) st->cancel();
  });
  // The index is captured by value, so each button keeps its own number after the loop ends.
  for (int i = 0; i < kAlertButtons; ++i) alertButtons[i]->onClick.addListener([i] { services().alerts().press(i); });
}

void syncOverlays(World& world, Services& s, OverlayViews*& views) {
  if (!views) views = new OverlayViews();
  // With no canvas to write to, everything is reset before building, so that no old reference or
  // alert id outlives the widgets it belonged to.
  if (!views->root) {
    *views = OverlayViews{};
    views->build(world);
    views->wire();
  }
  views->sync(s);
}

// Nulling the caller's pointer makes a second call harmless and lets syncOverlays start again.
void destroyOverlayViews(OverlayViews*& views) {
  delete views;
  views = nullptr;
}

#else

// An empty but complete type, so the delete below is valid in a build without widgets.
class OverlayViews {};
void syncOverlays(World&, Services&, OverlayViews*&) {}
void destroyOverlayViews(OverlayViews*& views) {
  delete views;
  views = nullptr;
}

#endif

}  // namespace eng::platform

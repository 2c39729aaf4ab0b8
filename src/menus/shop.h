// The shop: a popup over plane selection that sells the six money packs. Each pack shows the
// amount it pays and the store's price; a press goes to the purchase manager, and a completed
// pack purchase pays the money, refreshes the top bar and closes the shop.
#pragma once

#include <array>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "src/app/screen.h"

class Shop : public Screen<Shop> {
 public:
  static constexpr int kPacks = 6;

  // Set with the content.
  std::array<eng::Ref<eng::ui::Text>, kPacks> packText;      // pack1Text ... pack6Text: "$2M" ...
  std::array<eng::Ref<eng::ui::Text>, kPacks> priceText;     // the store's price, "…" until it answers
  std::array<eng::Ref<eng::ui::Button>, kPacks> packButton;  // pack1Button ... pack6Button
  eng::Ref<eng::ui::Button> closeButton;

  void onFirstFrame() override;  // first activation: labels and buttons
  void update() override;        // while open: the prices, once the store has them
  void show() override;          // tap, then shown; the UI layer is left as it is

  // Pack `index` (1 ... 6) was bought: money added and saved, event, buy sound, top bar, closed.
  void pack_PurchaseSuccessful_Callback(int index);

  static std::string packLabel(int index);  // "$2M" for pack 1 ... "$50M" for pack 6

 private:
  void updatePrices();
  bool m_pricesKnown = false;
};

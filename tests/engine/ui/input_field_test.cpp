// InputField: limits counted in characters of UTF-8 text; control characters refused.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace eng::ui;
using eng::GameObject;
using uitest::UiFixture;

class InputFieldTest : public UiFixture {
 protected:
  InputField* field = inputField(root, "Name", "YOUR NAME", centered({400, 64}), 12);
  std::vector<std::string> changes, ends;
  void SetUp() override {
    field->onValueChanged.addListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.addListener([this](const std::string& s) { ends.push_back(s); });
  }
  // The world outlives this fixture's members and ends the edit as it closes: stop listening.
  void TearDown() override {
    if (!ref.get()) return;
    field->onValueChanged.removeAllListeners();
    field->onEndEdit.removeAllListeners();
  }
  eng::Ref<InputField> ref = field;
  void type(const std::string& s) {
    world.subsystem<UiSystem>().postText(s);
    frame();
  }
  void key(eng::Key k) {
    world.input().postKey(k, true);
    frame();
    world.input().postKey(k, false);
    frame();
  }
};

TEST_F(InputFieldTest, KeepsTwelveCharactersOfAMultiByteName) {
  ASSERT_EQ(click(&field->gameObject()), "");
  ASSERT_TRUE(field->isFocused());
  type("Ærøskøbing-Žofié🙂x");  // 18 characters, 2-, 3- and 4-byte ones among them
  EXPECT_EQ(field->text(), "Ærøskøbing-Ž");
  EXPECT_EQ(field->characterCount(), 12);
  EXPECT_EQ(field->textComponent->text, "Ærøskøbing-Ž");
  type("more");  // full: nothing more is taken
  EXPECT_EQ(field->text(), "Ærøskøbing-Ž");
  key(eng::Key::Backspace);  // removes the two-byte Ž whole
  EXPECT_EQ(field->text(), "Ærøskøbing-");
  type("🙂");
  EXPECT_EQ(field->text(), "Ærøskøbing-🙂");
  EXPECT_EQ(field->text().size(), std::string("Ærøskøbing-🙂").size());
}

TEST_F(InputFieldTest, RefusesControlCharactersAndBrokenUtf8) {
  field->activateInputField();
  type(
      "A\tB\nC\x1b[D\x7f"
      "E\xC2\x85"
      "F");  // tab, newline, escape, delete, U+0085
  EXPECT_EQ(field->text(), "ABC[DEF");
  type("\xC3");              // half a character
  type("\xE2\x82");          // two thirds of one
  type("\xF0\x9F\x99\x82");  // a whole one
  EXPECT_EQ(field->text(), "ABC[DEF🙂");
  EXPECT_EQ(field->characterCount(), 8);
}

TEST_F(InputFieldTest, CodeAndTypingShareTheLimitAndTheEvents) {
  field->setText("Ljubljana\tBeograd Zagreb");
  EXPECT_EQ(field->text(), "LjubljanaBeo");
  EXPECT_EQ(changes, (std::vector<std::string>{"LjubljanaBeo"}));
  EXPECT_FALSE(field->placeholder->enabled());
  field->setText("");
  EXPECT_TRUE(field->placeholder->enabled());
  field->setCharacterLimit(3);
  field->setText("Živa");
  EXPECT_EQ(field->text(), "Živ");
  field->setCharacterLimit(2);  // lowering the limit cuts the text at once
  EXPECT_EQ(field->text(), "Ži");
}

TEST_F(InputFieldTest, TypingGoesOnlyToTheFocusedFieldAndEnterOrAClickElsewhereEndsTheEdit) {
  type("lost");  // nothing focused yet
  EXPECT_EQ(field->text(), "");
  ASSERT_EQ(click(&field->gameObject()), "");
  type("Ana");
  key(eng::Key::Enter);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"Ana"}));
  type("x");
  EXPECT_EQ(field->text(), "Ana");

  ASSERT_EQ(click(&field->gameObject()), "");
  tap({20, 20});  // empty canvas
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends.size(), 2u);
}

TEST(Utf8Test, CountsAndRejectsInvalidSequences) {
  EXPECT_EQ(utf8::count("Jürgen"), 6);
  EXPECT_EQ(utf8::sequenceLength("\xC0\x80", 0), 0);          // overlong NUL
  EXPECT_EQ(utf8::sequenceLength("\xED\xA0\x80", 0), 0);      // a UTF-16 surrogate
  EXPECT_EQ(utf8::sequenceLength("\xF4\x90\x80\x80", 0), 0);  // past U+10FFFF
  std::string s = "a€";
  utf8::popBack(s);
  EXPECT_EQ(s, "a");
}

}  // namespace

namespace {

TEST_F(InputFieldTest, HidingOrDestroyingTheFieldEndsTheEdit) {
  field->activateInputField();
  type("Ana");
  field->gameObject().setActive(false);
  type("x");  // a hidden field takes nothing
  EXPECT_EQ(ends, (std::vector<std::string>{"Ana"}));
  field->gameObject().setActive(true);
  field->activateInputField();
  world.destroy(&field->gameObject());
  frame();
  EXPECT_EQ(ends.size(), 2u);
  EXPECT_EQ(world.subsystem<UiSystem>().focusedField(), nullptr);
}

}  // namespace

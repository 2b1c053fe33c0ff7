/*
 * Checks, case by case, how MnemonicLabel turns each '&' access key into a GTK '_' mnemonic, '&&'
 * into a literal '&' and '_' into '__', and leaves a trailing '&' as it is.
 */
#include "platform/ui/gtk/MenuText.h"

#include <gtest/gtest.h>

namespace ostrel::ui::gtk {
namespace {

TEST(MenuText, AccessKeysBecomeGtkMnemonics) {
    struct Case {
        const char* text;
        const char* label;
    } cases[] = {
        {"&About Ostrel...", "_About Ostrel..."},
        {"Restore", "Restore"},
        {"Save && quit", "Save & quit"},
        {"snake_case", "snake__case"},
        {"&_x", "__x"},
        {"trailing&", "trailing&"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MnemonicLabel(c.text), c.label) << c.text;
}

}  // namespace
}  // namespace ostrel::ui::gtk

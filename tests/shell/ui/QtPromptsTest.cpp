// The program's Qt prompts, offscreen: the boxes' buttons and what each answers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include "ModalHandler.h"
#include "shell/ui/QtPrompts.h"

using namespace orv;

// The question on the way out of something offers Yes, No and Cancel, Escape answering Cancel.
TEST(QtPrompts, ConfirmOrCancelOffersThreeAnswers)
{
    QtPrompts prompts;
    for (const auto& [button, answer] : {std::pair{QMessageBox::Yes, Prompts::Answer::Yes},
                                         std::pair{QMessageBox::No, Prompts::Answer::No},
                                         std::pair{QMessageBox::Cancel, Prompts::Answer::Cancel}}) {
        test::ModalHandler handler([&, button = button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "Save the changes?");
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
            box->button(button)->click();
        });
        EXPECT_EQ(prompts.confirmOrCancel("Save the changes?"), answer);
        EXPECT_TRUE(handler.handled());
        handler.rethrow();
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "procedure_cases.h"
#include "solver/box_model.h"
#include "solver/failures.h"
#include "solver/format_settings.h"
#include "solver/procedures.h"
#include "solver/real_to_text.h"
#include "test_support.h"

namespace kvadrat {
namespace {

using testing::Show;

class ProceduresTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = CurrentFormatSettings;
        CurrentFormatSettings.DecimalSeparator = u',';
    }
    void TearDown() override { CurrentFormatSettings = saved_; }

    // The failure's class name, or "" when the click ended normally.
    std::string ClickAndCatch(int procedure) {
        try {
            Click(procedure, boxes_);
        } catch (const Exception& e) {
            return e.ClassName();
        }
        return "";
    }

    void Type(std::u16string_view a, std::u16string_view b, std::u16string_view c) {
        boxes_.SetText(Box::Edit1, a);
        boxes_.SetText(Box::Edit2, b);
        boxes_.SetText(Box::Edit3, c);
    }

    BoxModel boxes_;
    TFormatSettings saved_;
};

TEST_F(ProceduresTest, CaseTable) {
    for (const auto& c : testing::kProcedureCases) {
        SCOPED_TRACE("procedure " + std::to_string(c.procedure) + " with " + Show(c.a) + " " + Show(c.b) + " " +
                     Show(c.c));
        boxes_ = BoxModel();  // each row starts from the window's start texts
        Type(c.a, c.b, c.c);
        EXPECT_EQ(ClickAndCatch(c.procedure), c.failure ? c.failure : "");
        EXPECT_EQ(Show(boxes_.Text(Box::Edit4)), Show(c.x1));
        EXPECT_EQ(Show(boxes_.Text(Box::Edit5)), Show(c.x2));
        const auto messages = boxes_.TakeMessages();
        EXPECT_EQ(messages.size(), static_cast<std::size_t>(c.messages));
        for (const auto& message : messages) EXPECT_EQ(message, kInputErrorMessage);
    }
}

// What the lab reads from the working values after a click is what the click
// wrote: a complex pair just where the boxes show one, in the boxes' own text.
TEST_F(ProceduresTest, ComplexPairAsTheBoxesShowIt) {
    const struct {
        int procedure;
        std::u16string_view a, b, c;
        bool complex;
    } cases[] = {
        {2, u"1", u"2", u"5", true},   {3, u"2971215073", u"-3672623806", u"1134903170", true},
        {2, u"1", u"-3", u"2", false}, {3, u"1", u"2", u"1", false},
        {1, u"1", u"-3", u"2", false}, {1, u"1E-300", u"0", u"0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("procedure " + std::to_string(c.procedure) + " with " + Show(c.a) + " " + Show(c.b) + " " +
                     Show(c.c));
        // A negative discriminant left by an earlier click must not count for procedure 1.
        Type(u"1", u"0", u"1");
        ASSERT_EQ(ClickAndCatch(2), "");
        Type(c.a, c.b, c.c);
        ASSERT_EQ(ClickAndCatch(c.procedure), "");
        EXPECT_EQ(WroteComplexPair(c.procedure), c.complex);
        if (!c.complex) continue;
        const auto text = [](double value) { return RealToGeneralText(Extended(value), CurrentFormatSettings); };
        EXPECT_EQ(Show(ComplexRootText(text(RealPart), text(ImagPart), Box::Edit4)), Show(boxes_.Text(Box::Edit4)));
        EXPECT_EQ(Show(ComplexRootText(text(RealPart), text(ImagPart), Box::Edit5)), Show(boxes_.Text(Box::Edit5)));
    }
}

TEST_F(ProceduresTest, FailureKeepsBoxesOfThePreviousClickAndValuesStoredBeforeIt) {
    Type(u"1", u"-3", u"2");
    ASSERT_EQ(ClickAndCatch(2), "");
    Type(u"2", u"1E200", u"1");
    EXPECT_EQ(ClickAndCatch(2), "EOverflow");
    EXPECT_EQ(boxes_.Text(Box::Edit4), u"2");
    EXPECT_EQ(boxes_.Text(Box::Edit5), u"1");
    EXPECT_EQ(CoefA, 2.0);
    EXPECT_EQ(CoefB, 1e200);
    EXPECT_EQ(Discriminant, 1.0) << "the failed store left the discriminant of the click before";
}

TEST_F(ProceduresTest, ProcedureOneDoesNotStoreTheDiscriminant) {
    Discriminant = 123;
    Type(u"1", u"-3", u"2");
    ASSERT_EQ(ClickAndCatch(1), "");
    EXPECT_EQ(Discriminant, 123);
    EXPECT_EQ(RootX1, 2.0);
    EXPECT_EQ(RootX2, 1.0);
}

TEST_F(ProceduresTest, ProcedureThreeReportsEachBadTextWithTheBoxesAlreadyMarked) {
    struct Recorder : BoxModel {
        std::vector<std::u16string> seen;
        void ShowPlainMessage(std::u16string_view text) override {
            seen.push_back(Text(Box::Edit4) + u"|" + Text(Box::Edit5) + u"|" + std::u16string(text));
        }
    } recorder;
    recorder.SetText(Box::Edit1, u"x");
    recorder.SetText(Box::Edit2, u"2");
    recorder.SetText(Box::Edit3, u"-12.5x");
    Button3Click(recorder);
    const std::u16string expected =
        std::u16string(u"CHYBA V ZADÁNÍ|CHYBA V ZADÁNÍ|") + std::u16string(kInputErrorMessage);
    EXPECT_EQ(recorder.seen, (std::vector<std::u16string>{expected, expected}));
    EXPECT_EQ(InputErrorCount, 2);
    EXPECT_EQ(ConversionErrorPos, 6);
    EXPECT_EQ(CoefC, 125.0) << "the digits read so far are stored anyway";

    // The next good click starts counting from zero and shows roots again.
    recorder.SetText(Box::Edit1, u"1");
    recorder.SetText(Box::Edit3, u"1");
    Button3Click(recorder);
    EXPECT_EQ(InputErrorCount, 0);
    EXPECT_EQ(ConversionErrorPos, 0);
    EXPECT_EQ(recorder.Text(Box::Edit4), u"-1");
    EXPECT_EQ(recorder.seen.size(), 2u);
}

TEST_F(ProceduresTest, RejectedTextIsStoredAndCanOverflowBeforeItIsReported) {
    // The digits read before the offending unit make 10^400.
    Type(u"1", u"1" + std::u16string(400, u'0') + u"x", u"1");
    EXPECT_EQ(ClickAndCatch(3), "EOverflow");
    EXPECT_EQ(ConversionErrorPos, 402);
    EXPECT_TRUE(boxes_.TakeMessages().empty());
    EXPECT_EQ(boxes_.Text(Box::Edit4), testing::kStart);
}

TEST_F(ProceduresTest, RootsFollowTheCurrentSeparator) {
    Type(u"2", u"-3", u"1");
    ASSERT_EQ(ClickAndCatch(1), "");
    EXPECT_EQ(boxes_.Text(Box::Edit5), u"0,5");

    CurrentFormatSettings.DecimalSeparator = u'.';
    Type(u"2", u"-3", u"1,0");
    EXPECT_EQ(ClickAndCatch(1), "EConvertError");
    Type(u"2", u"-3", u"1.0");
    ASSERT_EQ(ClickAndCatch(1), "");
    EXPECT_EQ(boxes_.Text(Box::Edit5), u"0.5");
}

}  // namespace
}  // namespace kvadrat

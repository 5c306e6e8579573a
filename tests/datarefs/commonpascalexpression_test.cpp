/*
 * Tests CommonPascalExpression, which accepts only a restricted set of Pascal expression shapes,
 * and checks that ScanExpression returns the same result and registers the same fields whether its
 * context walks the syntax tree or the XML document. A fixed table lists shapes that read and near
 * shapes that do not. A seeded generator then builds 3000 random expressions, some damaged,
 * compared in four language indexes with a fresh Scan each time. Two shared Scans carry
 * registrations across all texts, so later results there also depend on earlier ones.
 */
#include "datarefs/commonpascalexpression.h"
#include "datarefs/datareferencescanner.h"
#include "datarefs/scanneddatasets.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>

namespace {

TEST(CommonPascalExpressionTest, ReadsTheCommonShapesOnly)
{
    // Accepted: identifiers, numbers, doubled quotes, # character codes, calls with or without
    // arguments and word operators; rejected: members, indexes, sets, angle-bracket references,
    // every comment form, chained or constant calls, assignment, juxtaposed operands, unbalanced
    // brackets or quotes, end, @ and empty text.
    const struct {
        const char* text;
        bool read;
    } cases[] = {
        {"x", true},
        {"12.5", true},
        {"'it''s'", true},
        {"Get('A.\"x\"')", true},
        {"IIF(Get('A.\"x\"') < 3, 'мало', FormatFloat('0.00', 3 * 1.2))", true},
        {"not (a = b) and (c <> -d) or e div 2 mod 3", true},
        {"F()", true},
        {"nil", true},
        {"True", true},
        {"'a'#13'b'", true},
        {"Memo1.Text", false},          // member
        {"a[1]", false},                // index
        {"[1, 2]", false},              // set
        {"<Page#>", false},             // reference
        {"Get('A.\"x\"') { note }", false},
        {"Get('A.\"x\"') // note", false},
        {"Get('A.\"x\"') (* note *)", false},
        {"F(1)(2)", false},
        {"True(1)", false},
        {"x := 1", false},
        {"1 2", false},
        {"F(1", false},
        {"'open", false},
        {"end", false},
        {"@x", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // A fresh object per case, so nothing carries over from an earlier text.
        CommonPascalExpression expression;
        EXPECT_EQ(expression.read(QString::fromUtf8(c.text)), c.read) << c.text;
    }
}

// Random expressions of the common shapes and of shapes next to them, each
// scanned by the quick path and by the full parser with the XML walk.
class RandomExpressions
{
public:
    // A fixed seed gives the same sequence on every run, so a failing text comes back.
    explicit RandomExpressions(unsigned seed) : m_random(seed) {}

    QString next()
    {
        QString text = expression(0);
        // Some texts are damaged: a character dropped or doubled.
        if (!text.isEmpty() && pick(8) == 0) {
            // at is below size, so text[at] exists for the insert.
            const auto at = static_cast<qsizetype>(pick(static_cast<unsigned>(text.size())));
            if (pick(2) == 0)
                text.remove(at, 1);
            else
                text.insert(at, text[at]);
        }
        return text;
    }

private:
    // Returns 0 to count-1; callers pass at least one, since the text is checked non-empty and
    // every list is fixed and non-empty.
    unsigned pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(m_random); }
    QString choose(const QStringList& list) { return list[static_cast<qsizetype>(pick(static_cast<unsigned>(list.size())))]; }
    QString space() { return choose({QString(), QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("\r\n")}); }

    QString operand(int depth)
    {
        // Accepted shapes mixed with ones next to them: angle-bracket references, members,
        // indexes, sets, comments, end, chained calls, nested or non-literal Get arguments and a
        // bare Get.
        static const QStringList atoms = {
            QStringLiteral("1"), QStringLiteral("2.5"), QStringLiteral("$FF"), QStringLiteral("'s'"),
            QStringLiteral("'it''s'"), QStringLiteral("'a'#13"), QStringLiteral("x"), QStringLiteral("True"),
            QStringLiteral("nil"), QStringLiteral("Get('A.\"x\"')"), QStringLiteral("Get('B.\"y\"', 1)"),
            QStringLiteral("get('''C.\"z\"''')"), QStringLiteral("GET(x)"), QStringLiteral("Get('<D.\"w\">')"),
            QStringLiteral("<E.\"v\">"), QStringLiteral("<Page#>"), QStringLiteral("F()"),
            QStringLiteral("Memo1.Text"), QStringLiteral("a[1]"), QStringLiteral("[1, 2]"), QStringLiteral("@x"),
            QStringLiteral("{c}"), QStringLiteral("(* c *)"), QStringLiteral("// c\r\n"), QStringLiteral("end"),
            QStringLiteral("Get('A.\"x\"')(1)"), QStringLiteral("Get(('F.\"u\"'))"), QStringLiteral("Get('1G.\"t\"')"),
            QStringLiteral("Get('G.\"t\"' + '')"), QStringLiteral("Get(x, 'H.\"s\"')"), QStringLiteral("'Get(''I.\"r\"'')'"),
            QStringLiteral("Get('Get(''J.\"q\"'')')"), QStringLiteral("Get('')"), QStringLiteral("Get"),
        };
        // Beyond depth 4 always an atom; otherwise an atom two times in three, and of the rest a
        // parenthesis or a unary operator one time in four each, a call the other half.
        if (depth > 4 || pick(3) != 0)
            return choose(atoms);
        switch (pick(4)) {
        case 0:
            return u'(' + space() + expression(depth + 1) + space() + u')';
        case 1:
            return choose({QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("not ")}) + operand(depth + 1);
        default: {
            QString call = choose({QStringLiteral("Get"), QStringLiteral("IIF"), QStringLiteral("F"), QStringLiteral("get")}) + u'(';
            // 0 to 3 arguments, so empty calls such as F() occur.
            const unsigned arguments = pick(4);
            for (unsigned i = 0; i < arguments; ++i)
                call += (i ? QStringLiteral(", ") : QString()) + expression(depth + 1);
            return call + u')';
        }
        }
    }

    QString expression(int depth)
    {
        // Besides arithmetic, comparison and word operators the list holds ',' and ';', so some
        // texts join operands with separators.
        static const QStringList operators = {
            QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("="),
            QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">="),
            QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("xor"), QStringLiteral("div"), QStringLiteral("mod"),
            QStringLiteral("shl"), QStringLiteral("in"), QStringLiteral("as"), QStringLiteral(","), QStringLiteral(";"),
        };
        QString text = operand(depth);
        // 0 to 3 further operands at the same depth.
        const unsigned count = pick(4);
        for (unsigned i = 0; i < count; ++i)
            text += u' ' + choose(operators) + space() + operand(depth);
        return text;
    }

    std::mt19937 m_random;
};

struct Scan {
    // sets is declared before context, so it is already constructed when context receives it.
    explicit Scan(ScriptTreeWalk walk, int languageIndex = 0) : context(sets)
    {
        context.LanguageIndex = languageIndex;
        context.Walk = walk;
        // A data set met before, so that registering can give false too.
        sets.append(QStringLiteral("A")).fields.append(QStringLiteral("x"));
    }
    ScannedDataSets sets;
    TScanContext context;
};

TEST(CommonPascalExpressionTest, ScansLikeTheFullParserOnRandomExpressions)
{
    RandomExpressions expressions(20261213);
    // These two live across the whole loop, building up one set of data sets each.
    Scan quickShared(ScriptTreeWalk::SyntaxTree);
    Scan fullShared(ScriptTreeWalk::XmlDocument);
    int read = 0;
    for (int i = 0; i < 3000; ++i) {
        const QString text = expressions.next();
        CommonPascalExpression expression;
        read += expression.read(text) ? 1 : 0;
        // The other languages only skip texts without Get or '<'.
        for (int language = 0; language < 4; ++language) {
            Scan quick(ScriptTreeWalk::SyntaxTree, language);
            Scan full(ScriptTreeWalk::XmlDocument, language);
            // Both the result and the registered field list must match for every language index.
            EXPECT_EQ(ScanExpression(quick.context, text), ScanExpression(full.context, text))
                << language << ' ' << text.toStdString();
            EXPECT_EQ(quick.sets.fieldListText(), full.sets.fieldListText()) << language << ' ' << text.toStdString();
        }
        // The same over one growing set of data sets.
        EXPECT_EQ(ScanExpression(quickShared.context, text), ScanExpression(fullShared.context, text))
            << text.toStdString();
    }
    EXPECT_EQ(quickShared.sets.fieldListText(), fullShared.sets.fieldListText());
    // Both the quick path and the fallback were exercised.
    EXPECT_GT(read, 300);
    EXPECT_LT(read, 2700);
}

} // namespace

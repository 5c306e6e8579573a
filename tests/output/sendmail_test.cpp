/*
 * Checks SendMail and the xdg-email hand-off. ScriptedHandOff is installed as the MailHandOff; it
 * records each message and returns a fixed code, so SendMail's result and the message it builds
 * can be checked without a mail client. setMailHandOff installs it before the calls, and passing
 * nullptr resets it at the end. The other tests cover the texts of GetMapiErrorByCode and how
 * XdgEmailHandOff turns a message into arguments and exit statuses into codes.
 */
#include "output/sendmail.h"
#include "platform/atomicfile.h"
#include "platform/mailhandoff.h"
#include "platform/xdgemailhandoff.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class ScriptedHandOff : public MailHandOff
{
public:
    ScriptedHandOff(QList<MailMessage>& sent, int code) : m_sent(sent), m_code(code) {}
    // Appends each message to the caller's list, which must outlive this object, and returns
    // m_code as the send result.
    int send(const MailMessage& message) override
    {
        m_sent.append(message);
        return m_code;
    }

private:
    QList<MailMessage>& m_sent;
    int m_code;
};

} // namespace

TEST(SendMailTest, MapiCodesHaveTheirTexts)
{
    // Each known code maps to its text followed by the code in brackets. 7 has the "-unknown-"
    // text, while 27 and negative codes get "Unknown error".
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "OK [0]"}, {1, "User abort [1]"}, {2, "General MAPI failure [2]"}, {7, "-unknown- [7]"},
        {11, "A specified attachment was not found [11]"}, {21, "A recipient was specified ambiguously [21]"},
        {26, "Not supported [26]"}, {27, "Unknown error [27]"}, {-1, "Unknown error [-1]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMapiErrorByCode(c.code), QString::fromLatin1(c.text));
}

TEST(SendMailTest, HandsTheMessageOverAndLeavesOutAMissingAttachment)
{
    QTemporaryDir folder;
    const QString attachment = folder.filePath(QStringLiteral("r.pdf"));
    writeFileAtomically(attachment, [](QIODevice* device) { device->write("%PDF"); });
    QList<MailMessage> sent;
    for (const int code : {0, 1, 2}) {
        SCOPED_TRACE(code);
        // Each iteration installs a new hand-off returning the next code. Without the dialog, only
        // code 0 makes SendMail return true.
        setMailHandOff(std::make_unique<ScriptedHandOff>(sent, code));
        // Without the dialog a failure is only logged: no box to wait for.
        EXPECT_EQ(SendMail(QStringLiteral(" Petrov"), QStringLiteral("Тема"), QString(), false, attachment), code == 0);
    }
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].recipient, QStringLiteral(" Petrov"));
    EXPECT_EQ(sent[0].subject, QStringLiteral("Тема"));
    EXPECT_EQ(sent[0].attachment, attachment);
    EXPECT_FALSE(sent[0].showDialog);
    // A file that does not exist is sent with an empty attachment instead of stopping the send.
    SendMail(QString(), QString(), QString(), false, folder.filePath(QStringLiteral("missing.pdf")));
    EXPECT_TRUE(sent.last().attachment.isEmpty());
    setMailHandOff(nullptr);
}

TEST(XdgEmailHandOffTest, ArgumentsAndExitStatuses)
{
    QTemporaryDir folder;
    const QString attachment = folder.filePath(QStringLiteral("r.pdf"));
    writeFileAtomically(attachment, [](QIODevice* device) { device->write("%PDF"); });
    MailMessage message{QStringLiteral(" Petrov"), QStringLiteral("Отчёт"), QStringLiteral("Текст"), attachment, true};
    // Subject, body and attachment each come as an option and value pair, and the recipient comes
    // last with its leading blank trimmed.
    EXPECT_EQ(XdgEmailHandOff::arguments(message),
        (QStringList{QStringLiteral("--subject"), QStringLiteral("Отчёт"), QStringLiteral("--body"), QStringLiteral("Текст"),
            QStringLiteral("--attach"), attachment, QStringLiteral("Petrov")}));
    // A blank recipient leaves the field to the user, empty texts are left out.
    EXPECT_EQ(XdgEmailHandOff::arguments(MailMessage{QStringLiteral(" "), QString(), QString(), QString(), true}), QStringList());
    // Each exit status maps to a code whose text the first test shows. For example, status 3 gives
    // 1 ("User abort") and status 2 gives 11 (attachment not found).
    const struct {
        int status;
        int code;
    } statuses[] = {{0, 0}, {1, 2}, {2, 11}, {3, 1}, {4, 2}, {5, 6}};
    for (const auto& s : statuses)
        EXPECT_EQ(XdgEmailHandOff::mapiCodeOfExitStatus(s.status), s.code) << s.status;
}

#pragma once

// Output checked against a reference file kept beside the tests; with
// LARKSPUR_UPDATE_REFERENCES=1 the reference is written anew from actual
// (after a wanted change) instead.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

inline void expectMatchesReference(const QString& reference, const QByteArray& actual)
{
    const std::string name = reference.toStdString();
    if (qEnvironmentVariableIsSet("LARKSPUR_UPDATE_REFERENCES")) {
        QFile out(reference);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << name;
        out.write(actual);
        return;
    }
    QFile expected(reference);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << name;
    EXPECT_TRUE(actual == expected.readAll()) << name << " differs from its reference; "
                                              << "LARKSPUR_UPDATE_REFERENCES=1 writes it anew after a wanted change";
}

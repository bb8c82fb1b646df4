#pragma once
// The reviewed reference files of the label tests; a missing reference fails the test.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace nvx::labels::testing {

inline QString dadosTeste(const char* nome)
{
    return QStringLiteral(NVX_LABELS_DATA) + QLatin1String(nome);
}

inline QByteArray referencia(const char* nome)
{
    QFile f(dadosTeste(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "missing reference " << nome;
    return f.readAll();
}

// Both streams one line per line, so that a difference names the line.
inline void comparaLinhas(const QByteArray& obtido, const QByteArray& esperado)
{
    const auto linhas = [](QByteArray s) { return s.replace('\r', '\n').split('\n'); };
    const QList<QByteArray> a = linhas(obtido), b = linhas(esperado);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        EXPECT_EQ(a.value(i).toStdString(), b.value(i).toStdString()) << "line " << i + 1;
    EXPECT_EQ(obtido, esperado) << "line breaks";
}

} // namespace nvx::labels::testing

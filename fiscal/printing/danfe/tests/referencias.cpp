/*
 * Holds a dataset's JSON against its stored reference as text, so a difference in spacing or field
 * order fails too.
 */
#include "fiscal/printing/danfe/tests/referencias.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace nvx::danfe::teste {

void CompararComReferencia(const QByteArray& json, const char* nome)
{
    QFile arquivo(QDir(QStringLiteral(NVX_DANFE_GOLDEN)).filePath(QString::fromLatin1(nome) + QStringLiteral(".json")));
    if (!arquivo.exists()) {
        // Writing the file still ends in a failure: a run that records a reference cannot pass.
        if (qEnvironmentVariableIntValue("NVX_GRAVAR_GOLDEN") == 1 && arquivo.open(QIODevice::WriteOnly))
            arquivo.write(json);
        ADD_FAILURE() << "falta o arquivo de referência " << arquivo.fileName().toStdString();
        return;
    }
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << nome;
    EXPECT_EQ(QString::fromUtf8(json), QString::fromUtf8(arquivo.readAll())) << nome;
}

} // namespace nvx::danfe::teste

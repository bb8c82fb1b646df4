#pragma once
// The base of the receivables tests that write files: a temporary folder (the
// program folder for those that ask), put back afterwards, and the company row of
// the remittance files.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"

#include "platform/db/query.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nvx::receivables::testes {

class TestePastaPrograma : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        ASSERT_TRUE(pasta_.isValid());
        dirdados_ = core::principal().Dirdados;
        core::principal().Dirdados = pasta_.path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        core::principal().Dirdados = dirdados_;
        SistemaTest::TearDown();
    }

    // The company of the files, read again by the data module.
    void empresaNorte()
    {
        exec(QStringLiteral("DELETE FROM EMPRESA"));
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, RAZSOCIAL, CGC) VALUES ('001', 'LIVRARIA NORTE', "
                            "'LIVRARIA NORTE LTDA', '11222333000181')"));
        core::DM->Empr.close();
        core::DM->Empr.open();
    }

    // The rows of `sql`, each column trimmed and followed by "|", a row a line.
    QString linhas(const QString& sql)
    {
        QString s;
        nvx::db::Query q(&conn());
        q.setSql(sql);
        for (q.open(); !q.eof(); q.next()) {
            for (int i = 0; i < q.fieldCount(); ++i)
                s += q.field(i).asString().trimmed() + QLatin1Char('|');
            s += QLatin1Char('\n');
        }
        return s;
    }
    // The files of the folder, hidden ones included.
    QStringList naPasta() const { return QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir pasta_;
    QString dirdados_;
};

} // namespace nvx::receivables::testes

#pragma once
// The small December of the accounting files' tests: entry and exit invoices (a
// cancelled one, one with IPI, one with ST, an NFC-e under 5405, a 7.5 % rate), a
// foreign customer, a CPF customer, a supplier that is no ICMS taxpayer, a voided
// number, and two printers with their reductions and coupons with and without
// discount, for a company in Recife.
#include "core/testing/sistematest.h"
#include "platform/testing/scriptedui.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <QTemporaryDir>

namespace nvx::fiscal_export {
struct EstadoExportacao;
}

namespace nvx::fiscal_export::contabil::teste {

class FixtureContabil : public nvx::testing::SistemaTest {
protected:
    void SetUp() override;

    // The run's state for December, every branch's choice as the screen leaves it.
    void preparaEstado(EstadoExportacao& e) const;
    // Writes the ALTERDATA file through the registered writer; answers whether a file
    // was kept, its lines in `linhas_`.
    bool geraAlterdata(int tipoNF = 2, int rgTipoNF = 0);
    bool geraAlterdata(EstadoExportacao& e);
    QString arquivo() const { return pasta_.filePath(QStringLiteral("ALTERDATA.TXT")); }
    // The lines of the file whose record type is `tipo`.
    QStringList registros(const QString& tipo) const;

    nvx::testing::ScopedUi ui_;
    QTemporaryDir pasta_;
    QByteArray conteudo_;
    QStringList linhas_;
};

// The text of a line at a 1-based position.
inline QString campo(const QString& linha, int posicao, int largura)
{
    return linha.mid(posicao - 1, largura);
}

} // namespace nvx::fiscal_export::contabil::teste

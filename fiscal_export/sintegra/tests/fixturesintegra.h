#pragma once
// The small period of the Sintegra and NFP tests: a December with invoices in and
// out, a cancelled one, one with IPI and ST, consumer notes of two days, two printers
// with their reductions and 60 coupon items, the year-end inventory and the products.
#include "core/testing/sistematest.h"
#include "platform/testing/scriptedui.h"

#include <QByteArray>
#include <QDate>
#include <QTemporaryDir>

namespace nvx::fiscal_export {
struct EstadoExportacao;
}

namespace nvx::fiscal_export::sintegra::teste {

class FixtureSintegra : public nvx::testing::SistemaTest {
protected:
    void SetUp() override;

    // Writes the layout's file of the period through the registered writer; answers
    // whether a file was kept, with its bytes in `conteudo_`.
    bool gera(const QString& layout, const QDate& inicio, const QDate& fim, bool comCupons = true);
    // The same through a state made by the caller.
    bool gera(EstadoExportacao& e);
    QString arquivo() const { return pasta_.filePath(QStringLiteral("SAIDA.TXT")); }

    nvx::testing::ScopedUi ui_;
    QTemporaryDir pasta_;
    QByteArray conteudo_;
};

} // namespace nvx::fiscal_export::sintegra::teste

/*
 * Prints the caller's balance dataset, one line per record, with the two balances and their
 * difference worked out as each line prints. It does no filtering: each record it is given is
 * printed and counted. The dataset is read through a pointer, so it must outlive the report.
 */
#include "cash/tfrmraudsdcli.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using nvx::report::ReportContext;

TFrmRAudSdCli::TFrmRAudSdCli(db::DataSet& lista, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRAudSdCli"));
    setWindowTitle(QStringLiteral("Auditora de Saldo por Cliente"));
    QR.setData(&lista);
    // The subtitle is passed by address, so the empty text is static to outlive the constructor.
    static const QString semSubtitulo;
    TitulosLista(*this, &Tit, &semSubtitulo);
    db::DataSet* ds = &lista;
    // Wraps a calculation over the current record as a column function that formats the result
    // with two decimals.
    const auto valor = [ds](std::function<double(db::DataSet&)> f) -> report::ReportElement::ValueFn {
        return [ds, f](const ReportContext&) { return QVariant(Bib::FormataNumero("###,##0.00", f(*ds))); };
    };
    const auto n = [](db::DataSet& d, const char* c) { return d[QString::fromLatin1(c)].asFloat(); };
    // The cash balance is DEB less CRED, and the difference is SDFIN less that balance. With SDFIN
    // 100, DEB 150 and CRED 30 the line shows 100, 120 and -20.
    ColunasLista(*this, *DetailBand1,
                 {{"Código", 0, 70, TextoDoCampo(ds, "CLIFORN")},
                  {"Nome", 72, 300, TextoDoCampo(ds, "NOME")},
                  {"Saldo Fin", 374, 100, valor([n](db::DataSet& d) { return n(d, "SDFIN"); }), true},
                  {"Saldo Cx", 476, 100, valor([n](db::DataSet& d) { return n(d, "DEB") - n(d, "CRED"); }), true},
                  {"Diferença", 578, 100,
                   valor([n](db::DataSet& d) { return n(d, "SDFIN") - (n(d, "DEB") - n(d, "CRED")); }), true}});
    QRBand1->addLabel(QStringLiteral("LblQtde"), {0, 3, 170, 18}, QStringLiteral("Quantidade de clientes:")).font.setBold(true);
    QRBand1->addText(QStringLiteral("Qtde"), {172, 3, 60, 18}, [ds](const ReportContext&) {
        return QVariant(Bib::FormataNumero("###,##0", ds->recordCount()));
    }).font.setBold(true);
}

} // namespace nvx::cash

/*
 * Runs the down-payment screen and, for a positive amount, the payment screen, then packs the
 * agreement into one fixed-width text. The customer's credit is read once at the start and serves
 * both for display and for the final check. The payment rows are taken from the shared dataset
 * DM->AxPgto, so DM must be set by the time a payment is made.
 */
#include "core/principal/sinalorc.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"

#include <QApplication>

namespace nvx::core {

namespace {

QWidget* janelaPrincipal()
{
    return QApplication::activeWindow();
}

QString codigo(const QString& fpg, int parc, qint64 centavos)
{
    // The widths are minimums that pad with zeros and do not cut: 2 instalments and 1250 cents
    // give "02" and "00001250" after the payment form.
    return fpg.left(2) + QStringLiteral("%1").arg(parc, 2, 10, QLatin1Char('0'))
           + QStringLiteral("%1").arg(centavos, 8, 10, QLatin1Char('0'));
}

} // namespace

QString SinalOrc(const QString& vCF, const QString&, const QString& vVendedor, const QString& NomeCF,
                 const QString& TxtOrc, const QString&, int, double, double vVenda)
{
    const double credito = Bib::SaldoCreditoCliente(vCF);
    PresetTela sinal{QStringLiteral("TFrmSinal"),
                     {{QStringLiteral("LblCli"), QStringLiteral("Caption"), QString(QStringLiteral("Cliente: ") + NomeCF)},
                      {QStringLiteral("LblOrc"), QStringLiteral("Caption"), QString(u8("Orçamento: ") + TxtOrc)},
                      {QStringLiteral("LblTotal"), QStringLiteral("Caption"), QVariant(formatMoney(vVenda))}}};
    // The credit labels are switched on only for a customer with something to spend.
    if (credito > 0) {
        sinal.ajustes.push_back({QStringLiteral("LblCredCli"), QStringLiteral("Visible"), true});
        sinal.ajustes.push_back({QStringLiteral("CredCliente"), QStringLiteral("Visible"), true});
        sinal.ajustes.push_back({QStringLiteral("CredCliente"), QStringLiteral("Caption"), formatMoney(credito)});
    }
    sinal.ajustes.push_back({QString(), QStringLiteral("vFat"), vVenda});
    // The screen answers its modal result with the amount, payment form and
    // instalments typed; nothing when the user did not confirm.
    const QVariantMap r = escolheEmTela(sinal, janelaPrincipal(), QStringLiteral("SinalOrc"));
    if (r.value(QStringLiteral("ModalResult")).toInt() != 1)
        return {};
    const double valor = db::Field::toDouble(r.value(QStringLiteral("valor")));
    const QString fpg = r.value(QStringLiteral("DBFpg")).toString();
    // An agreed amount of zero still answers a code, with eight zeros for the cents, so callers
    // can tell it from the empty text of a cancelled dialog.
    const int parc = r.value(QStringLiteral("DBParc")).toInt();
    if (valor <= 0)
        return codigo(fpg, parc, 0);

    Principal& p = principal();
    // The server's date is preferred to the workstation's clock, which is used only when no server
    // date object exists.
    const QDate emissao = p.fDataHoraServidor ? p.fDataHoraServidor->pegaData() : QDate::currentDate();
    PresetTela fat{QStringLiteral("TFrmFat"),
                   {{QString(), QStringLiteral("Configura()"),
                     QVariantList{fpg, vCF, vVendedor, 0, parc, valor, 0.0, 0.0, emissao}}}};
    const QVariantMap f = escolheEmTela(fat, janelaPrincipal(), QStringLiteral("SinalOrc"));
    db::DataSet& pg = DM->AxPgto;
    if (pg.active())
        pg.first();
    if (f.value(QStringLiteral("ModalResult")).toInt() != 1)
        return {};
    // The change given back comes off the cash row, so that the payment rows add up
    // to the down payment.
    const double troco = db::Field::toDouble(f.value(QStringLiteral("vlTroco")));
    // With a cash row of 60 and change of 10, the row is posted as 50.
    if (troco > 0 && pg.active()) {
        if (pg.locate(QStringLiteral("TIPO"), QStringLiteral("R$"))) {
            pg.edit();
            pg[QStringLiteral("VALOR")] = pg[QStringLiteral("VALOR")].asFloat() - troco;
            pg.post();
        }
        // The search moved the cursor, so it goes back to the first payment row.
        pg.first();
    }
    // Checked after the payment screen, once the payment rows are final.
    if (!Bib::ChecaSaldoCredito(credito))
        return {};
    // Adding 0.5 before the cut to an integer guards against binary fractions: 12.5 becomes 1250.5
    // and then 1250.
    return codigo(fpg, parc, qint64(Bib::Arredonda(-2, valor) * 100 + 0.5));
}

} // namespace nvx::core

/*
 * Builds and fills the printed invoice. The constructor lays out the bands through monta, whose
 * variable texts refer to the form's members instead of copying them. Prepara then fills those
 * members from the entry window, the customer record and the delivery address, so it has to run
 * before the preview. As the rows of DM->AuxPed print, DetailBand1BeforePrint converts the current
 * one by the rate and adds its total to vlTotal, which the closing band reads for the subtotal and
 * the grand total.
 */
#include "invoicing/export_invoices/tfrmrinvoic.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/tdm.h"
#include "invoicing/export_invoices/gravacaoinvoice.h"
#include "invoicing/export_invoices/tfrmvinvoic.h"
#include "platform/base/formats.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/reportcontext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace nvx::invoicing {

using core::DM;
using report::ReportContext;

// Only the layout exists after construction: the texts are still empty and TxCambio is 1 until
// Prepara runs.
TFrmRInvoic::TFrmRInvoic(QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRInvoic"));
    setWindowTitle(QStringLiteral("Invoice"));
    monta();
}

void TFrmRInvoic::monta()
{
    Pagina->prefix = QStringLiteral("Page: ");
    // Each closure keeps a reference to the member, not its present value. That is what lets the
    // layout be built here, while the members are empty, and still print what Prepara or
    // DetailBand1BeforePrint stores later.
    const auto texto = [](QString& s) { return [&s](const ReportContext&) { return QVariant(s); }; };
    report::ReportBand& h = *ColumnHeaderBand1;
    h.height = 230;
    auto& titulo = h.addLabel(QStringLiteral("LblInvoice"), {0, 0, 718, 24}, QStringLiteral("INVOICE"));
    titulo.font.setBold(true);
    titulo.alignment = Qt::AlignCenter;
    // The order of the entries matters, because the elements are named Cab1, Cab2 and so on by
    // position. SHIP TO is the eighth entry and is looked up below as Cab8, so an entry inserted
    // before it would send the customer's name to another field.
    const struct {
        const char* rotulo;
        QString* valor;
        qreal x, y;
    } campos[] = {
        {"NUMBER:", &NUMPED, 0, 28},       {"INV. DATE:", &DTPED, 360, 28},    {"BILL TO:", &Nome, 0, 50},
        {"", &Contato, 0, 66},             {"", &Endereco, 0, 82},             {"", &Cidade, 0, 98},
        {"Call:", &Telefone, 0, 114},      {"SHIP TO:", &EndE, 360, 50},       {"", &ContatoE, 360, 66},
        {"", &CidE, 360, 82},              {"Call:", &TelE, 360, 98},          {"Account No:", &Codigo, 0, 136},
        {"Terms:", &DtVencto, 240, 136},   {"Ship Via:", &Via, 0, 156},        {"Air Dest:", &Transp, 240, 156},
    };
    int n = 0;
    for (const auto& c : campos) {
        auto& e = h.addText(QStringLiteral("Cab%1").arg(++n), {c.x, c.y, 350, 16}, texto(*c.valor));
        // Entries with an empty label continue the block above them and get no prefix, not even
        // the separating space.
        if (*c.rotulo)
            e.prefix = QString::fromLatin1(c.rotulo) + QLatin1Char(' ');
    }
    // SHIP TO names the customer too, above the delivery lines.
    h.find(QStringLiteral("Cab8"))->value = [this](const ReportContext&) { return QVariant(Nome + QStringLiteral(" ") + EndE); };
    auto& moeda = h.addText(QStringLiteral("LblMoeda"), {420, 184, 298, 16}, texto(MOEDA));
    moeda.font.setUnderline(true);
    moeda.alignment = Qt::AlignCenter;
    const std::pair<const char*, QRectF> colunas[] = {{"QTY", {0, 206, 50, 18}},
                                                       {"DESCRIPTION", {56, 206, 360, 18}},
                                                       {"PRICE", {420, 206, 100, 18}},
                                                       {"DISC", {524, 206, 80, 18}},
                                                       {"TOTAL", {608, 206, 110, 18}}};
    for (const auto& [rotulo, r] : colunas)
        h.addLabel(QString::fromLatin1(rotulo), r, QString::fromLatin1(rotulo)).font.setBold(true);

    report::ReportBand& d = *DetailBand1;
    d.addText(QStringLiteral("QTDE"), {0, 0, 50, 18}, report::Report::field(QStringLiteral("QTDE")));
    d.addText(QStringLiteral("TITULO"), {56, 0, 360, 18}, report::Report::field(QStringLiteral("TITULO")));
    // These three texts are not dataset fields: they show the strings that DetailBand1BeforePrint
    // has just formatted for the current row.
    auto& preco = d.addText(QStringLiteral("PRICE"), {420, 0, 100, 18}, texto(preco_));
    auto& desc = d.addText(QStringLiteral("DISC"), {524, 0, 80, 18}, texto(desconto_));
    auto& total = d.addText(QStringLiteral("TOTAL"), {608, 0, 110, 18}, texto(total_));
    for (auto* e : {&preco, &desc, &total})
        e->alignment = Qt::AlignRight | Qt::AlignVCenter;
    d.beforePrint = [this](report::ReportBand&, const ReportContext&) {
        DetailBand1BeforePrint();
        return true;
    };

    report::ReportBand& s = *QRBand1;
    s.height = 130;
    const struct {
        const char* rotulo;
        QString* valor;
        qreal x, y;
    } totais[] = {{"Total:", &Qtde, 0, 4},           {"Gross Weigth:", &Peso, 0, 24}, {"Net Weigth:", &PesoLiq, 0, 44},
                  {"Quantity:", &QtCompl, 0, 64},     {"Kind of Vol:", &Especie, 0, 84}};
    // The label serves both as the element's name and as its printed prefix, so changing the
    // wording also changes the name to search for.
    for (const auto& t : totais)
        s.addText(QString::fromLatin1(t.rotulo), {t.x, t.y, 300, 18}, texto(*t.valor)).prefix =
            QString::fromLatin1(t.rotulo) + QLatin1Char(' ');
    s.addText(QStringLiteral("Subtotal"), {420, 4, 298, 18},
              [this](const ReportContext&) { return QVariant(formatMoney(vlTotal, 2)); })
        .prefix = QStringLiteral("Subtotal: ");
    s.addText(QStringLiteral("Frete"), {420, 24, 298, 18},
              [this](const ReportContext&) { return QVariant(formatMoney(vlFrete, 2)); })
        .prefix = QStringLiteral("Freight/Other: ");
    // The grand total adds two amounts already in the foreign currency, and is rounded again to
    // drop the binary remainder of the sum: 54.00 of lines plus 20.00 of freight prints 74.00. It
    // depends on vlTotal being complete, that is, on the detail lines having been processed first.
    auto& fim = s.addText(QStringLiteral("TotalInvoice"), {300, 64, 418, 20}, [this](const ReportContext&) {
        return QVariant(QStringLiteral("Total of Invoice no. ") + NUMPED + QLatin1Char(' ') + TIPO + QLatin1Char(':')
                        + MOEDA + QLatin1Char(' ') + formatMoney(Bib::Arredonda(-2, vlTotal + vlFrete), 2));
    });
    fim.font.setBold(true);
    for (auto* e : {s.find(QStringLiteral("Subtotal")), s.find(QStringLiteral("Frete")), &fim})
        e->alignment = Qt::AlignRight | Qt::AlignVCenter;
}

// Converts the current row from reais. With PRLISTA 100, PRUNIT 90, VALOR 270 and a rate of 5, the
// line shows a price of 20.00, a discount of 10% and a total of 54.00. PRICE is the list price
// before the discount, so quantity times PRICE gives TOTAL only when there is no discount and no
// rounding.
void TFrmRInvoic::DetailBand1BeforePrint()
{
    db::DataSet& b = DM->AuxPed;
    // The pages are laid out more than once (counted, then drawn): the sum starts
    // again with the first line.
    if (b.recNo() == 1)
        vlTotal = 0;
    const double lista = b[QStringLiteral("PRLISTA")].asFloat(), unit = b[QStringLiteral("PRUNIT")].asFloat();
    const double preco = Bib::Arredonda(-2, lista / TxCambio);
    // The total is converted from VALOR, not from the rounded price. For 3 units at 10.00 and a
    // rate of 3 the price prints as 3.33, but the total is 30 / 3 = 10.00 and not 9.99.
    const double total = Bib::Arredonda(-2, b[QStringLiteral("VALOR")].asFloat() / TxCambio);
    preco_ = formatMoney(preco, 2);
    // The discount is rounded to a whole percentage, and a list price of zero gives 0% instead of
    // a division by zero.
    desconto_ = QString::number(lista != 0 ? qRound((1 - unit / lista) * 100) : 0) + QLatin1Char('%');
    total_ = formatMoney(total, 2);
    vlTotal += total;
}

// Expects a rate above zero, which BtnInvoiceClick checks before calling, since the freight here
// and the line amounts later are divided by it. It reads the window as it stands, so unsaved
// changes are printed too.
void TFrmRInvoic::Prepara(const TFrmVInvoic& e, double taxa)
{
    QR.title = e.windowTitle();
    QR.setData(&DM->AuxPed);
    TxCambio = taxa;
    // Freight and accessory expenses are added before the conversion, so they are rounded once:
    // (80 + 20) / 5 gives 20.00.
    vlFrete = Bib::Arredonda(-2, (e.vFrete + e.vAcess) / taxa);
    vlTotal = 0;
    NUMPED = e.NumeroInvoice();
    // Qt reads a two-digit year as 19yy, hence the hundred years added: 05/03/24 is parsed as
    // 1924, becomes 2024 and prints month first as 03/05/24.
    const QDate emissao = QDate::fromString(e.LblData->text(), QStringLiteral("dd/MM/yy")).addYears(100);
    DTPED = emissao.toString(QStringLiteral("MM/dd/yy"));
    // The customer, billing and shipping.
    Bib::AchaCliente(QStringLiteral("C"), e.vCF);
    db::DataSet& c = DM->Clientes;
    Nome = TextoCampo(c, "RAZSOCIAL");
    Contato = TextoCampo(c, "CONTATO");
    Endereco = TextoCampo(c, "ENDERECO");
    Cidade = TextoCampo(c, "CIDADE");
    Telefone = TextoCampo(c, "TELRES");
    Codigo = TextoCampo(c, "CODIGO");
    db::Query ent(&DM->connection());
    ent.setSql(QStringLiteral("select * from ENTREGA where CODIGO=:c and TIPO='C' order by NREG"));
    ent.setParam(QStringLiteral("c"), e.vCF);
    ent.open();
    // The delivery address with the lowest NREG is used. A customer without one ships to the
    // billing address, completed with the number and complement that the BILL TO block leaves out.
    if (!ent.isEmpty()) {
        ent.first();
        EndE = TextoCampo(ent, "ENDE") + QLatin1Char(' ') + TextoCampo(ent, "NUME") + QLatin1Char(' ') + TextoCampo(ent, "COMPLE");
        ContatoE = TextoCampo(ent, "CONTATOE");
        CidE = TextoCampo(ent, "CIDE");
        TelE = TextoCampo(ent, "TELE");
    } else {
        EndE = Endereco + QLatin1Char(' ') + TextoCampo(c, "NUM") + QLatin1Char(' ') + TextoCampo(c, "COMPLEMENTO");
        ContatoE = Contato;
        CidE = Cidade;
        TelE = Telefone;
    }
    const QDate venc = e.DtVencto->date();
    // The day is padded to two digits, so the 5th prints as 05.
    DtVencto = Bib::MesIngles(venc) + QLatin1Char(' ') + QStringLiteral("%1").arg(venc.day(), 2, 10, QLatin1Char('0'))
        + QStringLiteral(", ") + QString::number(venc.year());
    Via = e.Via->currentText();
    Transp = DM->connection().scalar(QStringLiteral("select NOME from TRANSP where CODIGO=?"), {e.vTransp}).toString().trimmed();
    MOEDA = e.Moeda->currentText();
    TIPO = e.Tipo->currentText();
    Peso = e.vPeso;
    PesoLiq = e.vPesoLiq;
    // Taken from the label, so the count keeps the window's Brazilian grouping: 1234 prints as
    // 1.234.
    Qtde = e.LblQtde->text();
    QtCompl = QString::number(e.vQtCompl);
    Especie = e.vEspecie;
}

} // namespace nvx::invoicing

/*
 * Turns the event's analysis rows into a printed report grouped by publisher. One pass over the
 * rows formats their texts into an in-memory dataset and adds their amounts to a sum per publisher
 * and to a grand total. The detail columns read the dataset, while the footers format the sums
 * directly, so totals are not recomputed from rounded or formatted text.
 */
#include "cash/tfrmranalcgr.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using report::ReportContext;

namespace {

// The order envio, retorno, venda, ajuste, diferença is relied on by position: t[0] to t[4] fill
// the dataset fields with it, and the totals pick their column by the same index. Given a sum
// instead of a row, it takes the difference from the summed amounts.
QStringList textosEvento(const LinhaAnaliseEvento& l)
{
    return {Bib::FormataNumero("###,##0", l.envio), Bib::FormataNumero("###,##0", l.retorno),
            Bib::FormataNumero("#,##0", l.venda), Bib::FormataNumero("#,##0", l.ajuste),
            Bib::FormataNumero("#,##0", l.diferenca())};
}

// Adds the four amounts alone; the names in the sum stay as they were, and the difference needs no
// adding because textosEvento asks for it afterwards. Rows with envio 10 and 5 leave envio 15 in
// the sum.
void somaEvento(LinhaAnaliseEvento& s, const LinhaAnaliseEvento& l)
{
    s.envio += l.envio;
    s.retorno += l.retorno;
    s.venda += l.venda;
    s.ajuste += l.ajuste;
}

} // namespace

TFrmRAnalCgr::TFrmRAnalCgr(const std::vector<LinhaAnaliseEvento>& linhas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRAnalCgr"));
    setWindowTitle(QStringLiteral("Análise de Congresso/Evento"));
    for (const char* c : {"NOME", "NBOOK", "DESCRICAO", "EDITION", "TENV", "TRET", "TVENDAS", "TAJ", "DIF"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    // The fields must be declared before the dataset is created, and the dataset created before a
    // row is appended.
    linhas_.createDataSet();
    LinhaAnaliseEvento total;
    for (const LinhaAnaliseEvento& l : linhas) {
        const QStringList t = textosEvento(l);
        linhas_.appendRecord({l.nomeEditora, l.nbook, QString(l.autor + QStringLiteral(" - ") + l.titulo), l.edicao, t[0], t[1],
                              t[2], t[3], t[4]});
        // The first row of a publisher creates its entry in the map. The key is the publisher's
        // name, so two publishers with the same name would share one sum.
        somaEvento(porEditora_[l.nomeEditora], l);
        somaEvento(total, l);
    }
    linhas_.first();
    QR.setData(&linhas_);
    // The titles are passed by address, which lets the caller fill TitEvento after construction.
    TitulosLista(*this, &tit, &TitEvento);
    db::DataSet* ds = &linhas_;
    // Left edges and widths of the five figure columns, shared by the detail and both total rows
    // so that they line up; a change here moves all three.
    const qreal x[] = {466, 518, 566, 618, 666};
    const qreal w[] = {50, 46, 50, 46, 50};
    ColunasLista(*this, *DetailBand1,
                 {{"#Livro", 0, 46, TextoDoCampo(ds, "NBOOK")},
                  {"Autor/Título", 48, 380, TextoDoCampo(ds, "DESCRICAO")},
                  {"Ed", 430, 34, TextoDoCampo(ds, "EDITION")},
                  {"Envio", x[0], w[0], TextoDoCampo(ds, "TENV"), true},
                  {"Ret", x[1], w[1], TextoDoCampo(ds, "TRET"), true},
                  {"Venda", x[2], w[2], TextoDoCampo(ds, "TVENDAS"), true},
                  {"Ajuste", x[3], w[3], TextoDoCampo(ds, "TAJ"), true},
                  {"Dif", x[4], w[4], TextoDoCampo(ds, "DIF"), true}});
    // This lambda captures by reference because it runs only inside the constructor. The functions
    // it hands to the report run at print time, so they copy soma and i.
    const auto totais = [&](report::ReportBand& b, const QString& prefixo, const QString& rotulo,
                            std::function<QStringList(const ReportContext&)> soma) {
        b.addText(prefixo + QStringLiteral("Rotulo"), {48, 2, 380, 18}, [rotulo](const ReportContext&) {
             return QVariant(rotulo);
         }).font.setBold(true);
        for (int i = 0; i < 5; ++i) {
            auto& e = b.addText(prefixo + QString::number(i + 1), {x[i], 2, w[i], 18},
                                [soma, i](const ReportContext& c) { return QVariant(soma(c).value(i)); });
            e.font.setBold(true);
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    };
    report::Report::Group& g = QR.addGroup(QStringLiteral("NOME"), 22, 22);
    g.header->addText(QStringLiteral("LblEditora"), {0, 3, 50, 18}, [](const ReportContext&) {
                 return QVariant(QStringLiteral("Editora:"));
             }).font.setBold(true);
    g.header->addText(QStringLiteral("NomeEditora"), {52, 3, 400, 18}, TextoDoCampo(ds, "NOME")).font.setBold(true);
    // The group key is the NOME text of the group being closed, the same text that porEditora_ is
    // keyed by.
    totais(*g.footer, QStringLiteral("TotEd"), QStringLiteral("Total da Editora"),
           [this](const ReportContext& c) { return textosEvento(porEditora_[c.groupKeys.value(0).toString()]); });
    // total is captured by value, as the local is gone by the time the report prints.
    totais(*QRBand1, QStringLiteral("TotEv"), QStringLiteral("Totais do Congresso/Evento"),
           [total](const ReportContext&) { return textosEvento(total); });
}

} // namespace nvx::cash

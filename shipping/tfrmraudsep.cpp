/*
 * Copies the separated items into an in-memory dataset and prints them grouped by party, with
 * quantity and value summed per group and for the whole report. The constructor fills AudSep
 * first, then attaches it to the report and builds the bands that read it. Since AudSep belongs to
 * the form, the caller's list is not needed after construction. The items keep the order of that
 * list.
 */
#include "shipping/tfrmraudsep.h"
#include "platform/db/field.h"
#include "platform/report/reportcontext.h"
#include "shipping/relatorioseparacao.h"

namespace nvx::shipping {

using report::ReportContext;

TFrmRAudSep::TFrmRAudSep(const QList<separacao::ItemSeparado>& itens, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRAudSep"));
    QR.title = QStringLiteral("Auditoria de Livros Separados");
    // Letter at 96 px per inch: 8.5 x 96 = 816 and 11 x 96 = 1056.
    QR.pageSize = QSizeF(816, 1056);
    QR.margins = {12.7 * mmRelatorio, 12.7 * mmRelatorio, 12.7 * mmRelatorio, 12.7 * mmRelatorio};
    for (const char* c : {"NBOOK", "SHORTN", "NOME", "CLIFORN", "DESCRICAO", "EDITION", "ANO"})
        AudSep.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    AudSep.addField(QStringLiteral("QTSEP"), db::FieldType::Integer);
    AudSep.addField(QStringLiteral("VALOR"), db::FieldType::Float);
    AudSep.addField(QStringLiteral("TOTAL"), db::FieldType::Float);
    // The fields must all be declared before this call, and the values appended below follow the
    // same order: seven strings, then QTSEP, VALOR and TOTAL. TOTAL is stored per row so that it
    // can be summed: 3 copies at 25.50 give 76.50.
    AudSep.createDataSet();
    for (const separacao::ItemSeparado& i : itens)
        AudSep.appendRecord(QVariantList{i.nbook, i.shortn, i.nome, i.cliforn,
                                         QString(i.title + QStringLiteral(" - ") + i.author), i.edition, i.ano, i.qtsep,
                                         i.valor, i.qtsep * i.valor});
    AudSep.first();
    QR.setData(&AudSep);
    db::DataSet* ds = &AudSep;

    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    // The title line goes below what the band already holds, and the band then grows by 24 to make
    // room. Tit is read at print time, so the caller can set it after construction.
    const qreal topo = TitleBand1->height;
    auto& t = TitleBand1->addText(QStringLiteral("Tit"), {0, topo, largura, 20},
                                  [this](const ReportContext&) { return QVariant(Tit); });
    t.font.setPixelSize(16);
    t.font.setBold(true);
    t.alignment = Qt::AlignCenter;
    TitleBand1->height = topo + 24;

    // Returns the number itself rather than text, which lets the decimals set below format it.
    const auto valor = [ds](const char* campo) -> report::ReportElement::ValueFn {
        const QString n = QString::fromLatin1(campo);
        return [ds, n](const ReportContext&) { return QVariant((*ds)[n].asFloat()); };
    };
    ColunasSeparacao(*this, *ColumnHeaderBand1, 4,
                     {{"#Livro", 0, 55, TextoCampo(ds, "NBOOK")},
                      {"Editora", 57, 60, TextoCampo(ds, "SHORTN")},
                      {"Autor/Título", 119, 380, TextoCampo(ds, "DESCRICAO")},
                      {"Ed", 501, 30, TextoCampo(ds, "EDITION")},
                      {"Ano", 533, 40, TextoCampo(ds, "ANO")},
                      {"Qtde", 575, 45, InteiroCampo(ds, "QTSEP"), true},
                      {"Preço R$", 622, 80, valor("VALOR"), true}});
    // The column is found by its title, so both spellings must change together; otherwise the two
    // decimals are silently lost.
    if (auto* preco = DetailBand1->find(QStringLiteral("Preço R$")))
        preco->decimals = 2;

    auto& g = QR.addGroup(QStringLiteral("NOME"), 20, 20);
    auto& parte = g.header->addText(QStringLiteral("Parte"), {0, 2, 700, 16}, [ds](const ReportContext&) {
        return QVariant((*ds)[QStringLiteral("CLIFORN")].asString() + QStringLiteral("  ") +
                        (*ds)[QStringLiteral("NOME")].asString());
    });
    parte.font.setPixelSize(12);
    parte.font.setBold(true);

    // The sums of quantity and value, of the party and of the whole report.
    const auto somas = [this](report::ReportBand& banda, const QString& rotulo, int grupo) {
        // The positions repeat those of the title, quantity and price columns, so each sum stands
        // under its column. The value adds TOTAL, not VALOR: 2 at 30.00 and 1 at 45.00 give
        // 105.00.
        auto& r = banda.addLabel(QStringLiteral("Rotulo"), {119, 2, 380, 14}, rotulo);
        r.font.setBold(true);
        auto& q = banda.addText(QStringLiteral("SomaQtde"), {575, 2, 45, 14}, QR.totalValue(QR.addTotal(QStringLiteral("QTSEP"), grupo)));
        q.decimals = 0;
        q.alignment = Qt::AlignRight | Qt::AlignVCenter;
        auto& v = banda.addText(QStringLiteral("SomaValor"), {622, 2, 80, 14}, QR.totalValue(QR.addTotal(QStringLiteral("TOTAL"), grupo)));
        v.decimals = 2;
        v.alignment = Qt::AlignRight | Qt::AlignVCenter;
        for (report::ReportElement* e : {&q, &v})
            e->font.setBold(true);
    };
    // 0 is the index of the group added above, so that group has to exist first; -1 sums the whole
    // report.
    somas(*g.footer, QStringLiteral("Total do Cliente"), 0);
    somas(*QRBand1, QStringLiteral("Totais (utilizando preço de venda atual):"), -1);
}

} // namespace nvx::shipping

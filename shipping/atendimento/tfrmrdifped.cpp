/*
 * Lays out the report of differences between order and receipt, one group per NPED, entirely in
 * the constructor. The constructor stores functions that read the dataset's current row when the
 * report asks for a value, so no row is read while the layout is being built. The group footer
 * works differently: the detail band copies three values into a shared list, and the footer texts
 * read that list. Price, discount and operation wording come from helpers used elsewhere too.
 */
#include "shipping/atendimento/tfrmrdifped.h"
#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/reportcontext.h"
#include "shipping/atendimento/diferencas.h"
#include "shipping/relatorioseparacao.h"

#include <memory>

namespace nvx::shipping::atendimento {

using report::ReportContext;

// Keeps the address of d in the report and in the value functions, so the dataset must stay alive
// for as long as this report can be printed.
TFrmRDifPed::TFrmRDifPed(db::DataSet& d, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRDifPed"));
    setWindowTitle(QStringLiteral("Diferença Pedido x Recebido"));
    QR.title = QStringLiteral("Diferença Pedido x Recebido");
    QR.margins = {12.7 * mmRelatorio, 12.7 * mmRelatorio, 12.7 * mmRelatorio, 12.7 * mmRelatorio};
    QR.setData(&d);
    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    // The label starts at the band's current bottom, so the height may grow only after it is
    // placed. The 24 added below cover the label's 20 plus a gap of 4.
    Tit = &TitleBand1->addLabel(QStringLiteral("Tit"), {0, TitleBand1->height, largura, 20}, QString());
    Tit->font.setPixelSize(14);
    Tit->font.setBold(true);
    Tit->alignment = Qt::AlignCenter;
    TitleBand1->height += 24;
    db::DataSet* ds = &d;
    // The returned function holds its own copies of the pointer and the field name, because it is
    // called after this constructor has ended.
    const auto texto = [ds](const char* c) {
        const QString n = QString::fromLatin1(c);
        return [ds, n](const ReportContext&) { return QVariant((*ds)[n].asString().trimmed()); };
    };

    // Of the header's 40, the order texts take 2 to 18 and the column titles start at 22.
    auto& g = QR.addGroup(QStringLiteral("NPED"), 40, 22);
    auto& cab = *g.header;
    auto& ped = cab.addText(QStringLiteral("Ped"), {0, 2, 120, 16}, texto("NPED"));
    ped.prefix = QStringLiteral("Ped: ");
    auto& op = cab.addText(QStringLiteral("Op"), {125, 2, 150, 16}, [ds](const ReportContext&) {
        return QVariant(PalavraOperacaoDiferenca((*ds)[QStringLiteral("OP")].asString(),
                                                 (*ds)[QStringLiteral("FPG")].asString()));
    });
    op.prefix = QStringLiteral("Op: ");
    auto& forn = cab.addText(QStringLiteral("Fornecedor"), {280, 2, 420, 16}, [ds](const ReportContext&) {
        return QVariant((*ds)[QStringLiteral("CLIFORN")].asString().trimmed() + QLatin1Char(' ') +
                        (*ds)[QStringLiteral("NOME")].asString().trimmed());
    });
    forn.prefix = QStringLiteral("Fornecedor: ");
    // The loop goes over pointers so that the fonts change on the elements in the band and not on
    // copies.
    for (report::ReportElement* e : {&ped, &op, &forn}) {
        e->font.setBold(true);
        e->font.setPixelSize(12);
    }
    struct Coluna {
        const char* titulo;
        qreal x, w;
        report::ReportElement::ValueFn valor;
        bool direita;
    };
    // Each column begins 2 after the previous one ends: 0 + 50 gives 52, and 52 + 300 gives 354.
    // Widening one means moving those to its right.
    const QList<Coluna> colunas = {
        {"#Livro", 0, 50, texto("NBOOK"), false},
        {"Descrição", 52, 300,
         [ds](const ReportContext&) {
             const auto v = [ds](const char* c) { return (*ds)[QString::fromLatin1(c)].asString().trimmed(); };
             QString t = v("TITLE") + QStringLiteral(" - ") + v("AUTHOR");
             // Title "A", author "B" and edition "3" give "A - B 3  ED"; with a blank edition the
             // text stops at "A - B".
             if (!v("EDITION").isEmpty())
                 t += QLatin1Char(' ') + v("EDITION") + QStringLiteral("  ED");
             return QVariant(t);
         },
         false},
        {"Tipo", 354, 30, texto("TIPO"), false},
        {"Qtde", 386, 40, texto("QTDE"), true},
        {"Preço Ped", 428, 65,
         [ds](const ReportContext&) {
             return QVariant(TextoPrecoDiferenca((*ds)[QStringLiteral("PRLISTAPED")].asFloat()));
         },
         true},
        {"% Ped", 495, 45,
         [ds](const ReportContext&) {
             // Unit price goes first and list price second. Both are plain numbers, so a swap
             // would compile unnoticed.
             return QVariant(TextoDescontoDiferenca((*ds)[QStringLiteral("PRUNITPED")].asFloat(),
                                                    (*ds)[QStringLiteral("PRLISTAPED")].asFloat()));
         },
         true},
        {"Preço", 542, 65,
         [ds](const ReportContext&) { return QVariant(TextoPrecoDiferenca((*ds)[QStringLiteral("PRLISTA")].asFloat())); },
         true},
        {"Desc%", 609, 45,
         [ds](const ReportContext&) {
             return QVariant(TextoDescontoDiferenca((*ds)[QStringLiteral("PRUNIT")].asFloat(),
                                                    (*ds)[QStringLiteral("PRLISTA")].asFloat()));
         },
         true},
    };
    ColunasSeparacao(*this, cab, 22,
                     [&] {
                         QList<ColunaSeparacao> c;
                         for (const Coluna& k : colunas)
                             c.append({k.titulo, k.x, k.w, k.valor, k.direita});
                         return c;
                     }());
    // The footer prints after the group's last row; its values are taken from that row.
    auto rodapeTextos = std::make_shared<QStringList>(QStringList{QString(), QString(), QString()});
    // Each row overwrites the three texts, so the last row's remain when the footer prints. The
    // list is held by shared pointer because this function and the footer's outlive the
    // constructor.
    DetailBand1->beforePrint = [ds, rodapeTextos](report::ReportBand&, const ReportContext&) {
        *rodapeTextos = {(*ds)[QStringLiteral("DTPED")].asDate().toString(QStringLiteral("dd/MM/yyyy")),
                         (*ds)[QStringLiteral("NF")].asString().trimmed(),
                         Bib::FormataNumero("###,##0.00", (*ds)[QStringLiteral("VLPED")].asFloat())};
        return true;
    };
    auto& rodape = *g.footer;
    // The order must follow rodapeTextos, which is read by index: 0 is the date, 1 the invoice, 2
    // the value.
    const struct {
        const char* nome;
        const char* prefixo;
        qreal x;
    } campos[] = {{"DtPedido", "Dt Pedido: ", 0}, {"NFiscal", "NFiscal: ", 190}, {"ValorPed", "Valor Ped: ", 380}};
    for (int i = 0; i < 3; ++i) {
        // i is captured by value; a reference would point to a loop variable that is gone by
        // printing time.
        auto& e = rodape.addText(QString::fromLatin1(campos[i].nome), {campos[i].x, 4, 180, 14},
                                 [rodapeTextos, i](const ReportContext&) { return QVariant(rodapeTextos->at(i)); });
        e.prefix = QString::fromLatin1(campos[i].prefixo);
    }
    auto& resumo = QR.band(report::BandKind::Summary, QStringLiteral("Resumo"), 24);
    auto& legenda = resumo.addLabel(
        QStringLiteral("Legenda"), {0, 6, largura, 14},
        QStringLiteral("Tipo: I-Incluído sem pedido   E-Excluído   S-Incluído por substituição    P-Preço diferente   "
                       "D-Desconto diferente"));
    legenda.font.setPixelSize(11);
}

} // namespace nvx::shipping::atendimento

/*
 * Lays out the list of volumes handed to a carrier: a title with the carrier's name, one detail
 * line per buffer row, and a closing band with the total and signature lines. NomeTransp and
 * Lblqtde are read when the report prints, so the caller sets them after construction and before
 * printing. The total is the caller's text; it is not summed from the rows here.
 */
#include "shipping/tfrmreltransp.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"
#include "shipping/relatorioetiqueta.h"

namespace nvx::shipping {

using nvx::report::ReportElement;

TFrmRelTransp::TFrmRelTransp(nvx::db::DataSet& malaDir, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRelTransp"));
    setWindowTitle(u8("Relatório para Transportadora"));
    malaDir.first();
    QR.setData(&malaDir);
    // A4 landscape.
    QR.pageSize = QSizeF(mm(297), mm(210));
    QR.margins = QMarginsF(mm(12.7), mm(12.7), mm(12.7), mm(12.7));
    // The printable width, 271.6 mm. The date and page number are moved so that their right edges
    // meet it.
    const qreal largura = 297 - 2 * 12.7;
    for (ReportElement* e : {Data, Pagina})
        e->rect.moveLeft(mm(largura) - e->rect.width());

    auto& cab = *TitleBand1;
    cab.height = mm(42);
    PoeItem(cab, {"QRLabel1", 26.0, 0, largura, 12, true,
                  TextoFixo(QStringLiteral("Relação de Volumes entregues a Transportadora"))})
        .alignment = Qt::AlignHCenter | Qt::AlignTop;
    PoeItem(cab, {"QRLabel2", 34.0, 0, 30, 10, true, TextoFixo(QStringLiteral("Transportadora:"))});
    PoeItem(cab, {"NomeTransp", 34.0, 30.5, 200, 10, true,
                  [this](const nvx::report::ReportContext&) -> QVariant { return NomeTransp; }});

    ColumnHeaderBand1->height = mm(6);
    struct Coluna {
        const char* titulo;
        const char* campo;
        qreal esquerda, largura;
        bool direita;
    };
    // One table drives both the titles and the row values, so the two can't drift apart. Each left
    // edge plus width must stay clear of the next column: 82.5 + 104.2 = 186.7, before CEP at
    // 187.9.
    const Coluna colunas[] = {
        {"Destinatário", "NOME", 0, 81.2, false},    {"Endereço", "ENDERECO", 82.5, 104.2, false},
        {"CEP", "CEP", 187.9, 15.5, false},          {"Cidade", "CIDADE", 203.7, 36.2, false},
        {"UF", "ESTADO", 241.0, 8, false},           {"NF", "NF", 249.2, 13, false},
        {"Qtde", "CAIXA", 262.9, 8, true},
    };
    DetailBand1->height = mm(5);
    int i = 0;
    for (const Coluna& c : colunas) {
        // The number goes in as the suffix that tells the seven titles and seven values apart,
        // since each set shares one base name.
        ++i;
        auto& t = PoeItem(*ColumnHeaderBand1, {"QRTitulo", 1.0, c.esquerda, c.largura, 9, true, TextoFixo(u8(c.titulo))},
                          0, QString::number(i));
        auto& d = PoeItem(*DetailBand1, {"QRDBText", 0.5, c.esquerda, c.largura, 8, false, CampoDaLinha(c.campo)}, 0,
                          QString::number(i));
        if (c.direita) {
            t.alignment = Qt::AlignRight | Qt::AlignTop;
            d.alignment = Qt::AlignRight | Qt::AlignTop;
        }
    }

    auto& soma = *QRBand1;
    soma.height = mm(30);
    PoeItem(soma, {"QRLabel3", 2.0, 0, 60, 9, true, TextoFixo(QStringLiteral("Quantidade de Caixas/Pacotes:"))});
    // Ends at 240.9 + 30 = 270.9 mm, the same right edge as the Qtde column (262.9 + 8), so the
    // total lines up under the quantities.
    PoeItem(soma, {"Lblqtde", 2.0, 240.9, 30, 9, true,
                   [this](const nvx::report::ReportContext&) -> QVariant { return Lblqtde; }})
        .alignment = Qt::AlignRight | Qt::AlignTop;
    soma.add(ReportElement::Kind::Line, QStringLiteral("QRShape1"), mm(8.0, 0, largura, 0));
    PoeItem(soma, {"QRLabel4", 18.0, 54.8, 100, 9, true,
                   TextoFixo(QStringLiteral("Local e data: __________________________________________"))});
    PoeItem(soma, {"QRLabel5", 18.0, 161.1, 110, 9, true,
                   TextoFixo(QStringLiteral("Recebido por: ____________________________________________"))});
    // Drops any cursor set on this window once pages start to come out; repeating it on later
    // pages changes nothing.
    QR.onStartPage = [this](const nvx::report::ReportContext&) { unsetCursor(); };
}

} // namespace nvx::shipping

#include "orders/tfrmrvisresped.h"
#include "core/bib/bib_formato.h"
#include "core/sistema/tdm.h"
#include "orders/camposrelatorio.h"
#include "platform/report/reportcontext.h"

namespace nvx::orders {

using nvx::core::DM;
using nvx::report::ReportContext;
using nvx::report::ReportElement;


TFrmRVisResPed::TFrmRVisResPed(bool comFilial, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRVisResPed"));
    setWindowTitle(QStringLiteral("Visualização de Pedido"));
    db::DataSet* itens = &DM->AUXPEDFF;
    QR.setData(itens);
    auto& cab = QR.addChild(*TitleBand1, QStringLiteral("TitleBand2"), 110);
    cab.addText(QStringLiteral("Tit"), {0, 2, 420, 20}, TextoDoRelatorio(&Tit)).font.setBold(true);
    cab.addText(QStringLiteral("titulo"), {430, 2, 140, 20}, TextoDoRelatorio(&titulo)).font.setBold(true);
    cab.addText(QStringLiteral("DtEmissao"), {580, 2, 140, 20}, TextoDoRelatorio(&DtEmissao));
    cab.addText(QStringLiteral("Nome"), {0, 24, 720, 18}, DaParte("Nome: ", {"CODIGO", "NOME"}));
    cab.addText(QStringLiteral("ENDERECO"), {0, 42, 720, 18},
                [this](const ReportContext&) { return QVariant(QStringLiteral("Endereço: ") + ENDERECO); });
    cab.addText(QStringLiteral("Contato"), {0, 60, 300, 18}, DaParte("Contato: ", {"CONTATO"}));
    cab.addText(QStringLiteral("Tel"), {300, 60, 200, 18}, DaParte("Tel: ", {"TELRES", "TELCOM"}));
    cab.addText(QStringLiteral("Fax"), {500, 60, 220, 18}, DaParte("Fax: ", {"TEL2"}));
    cab.addText(QStringLiteral("CGC"), {0, 78, 300, 18}, DaParte("", {"CGC"}));

    struct Coluna {
        const char* titulo;
        qreal x, largura;
        ReportElement::ValueFn valor;
        bool numero;
    };
    const auto campo = [](const char* nome) { return report::Report::field(QString::fromLatin1(nome)); };
    const auto numero = [itens](const char* nome, const char* padrao) -> ReportElement::ValueFn {
        return [itens, nome, padrao](const ReportContext&) {
            return QVariant(Bib::FormataNumero(padrao, (*itens)[QString::fromLatin1(nome)].asFloat()));
        };
    };
    const Coluna colunas[] = {
        {"#Livro", 0, 56, campo("NBOOK"), false},
        {"Descrição", 58, comFilial ? 330.0 : 370.0, campo("TITULO"), false},
        {"Pr Unit", comFilial ? 390.0 : 430.0, 70, numero("PRUNIT", "###,##0.00"), true},
        {"Qtde", comFilial ? 462.0 : 502.0, 46, numero("QTDE", "##,##0"), true},
        {"St", comFilial ? 512.0 : 552.0, 24, campo("ST"), false},
        {"QtBaixa", comFilial ? 538.0 : 578.0, 56, numero("QTBAIXA", "##,##0"), true},
        {"Editora", comFilial ? 598.0 : 638.0, 70, campo("SHORTN"), false},
        {comFilial ? "Fil" : "", 670, comFilial ? 40.0 : 0.0, campo("FILIAL"), false},
    };
    int i = 0;
    for (const Coluna& c : colunas) {
        ++i;
        ColumnHeaderBand1->addLabel(QStringLiteral("TitCol%1").arg(i), {c.x, 2, c.largura, 18}, QString::fromUtf8(c.titulo))
            .font.setBold(true);
        auto& e = DetailBand1->addText(QStringLiteral("DetCol%1").arg(i), {c.x, 2, c.largura, 16}, c.valor);
        if (c.numero)
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    QRBand1->height = 44;
    QRBand1->addLabel(QStringLiteral("LblTotal"), {0, 2, 60, 18}, QStringLiteral("Total:")).font.setBold(true);
    QRBand1->addText(QStringLiteral("Qtde"), {60, 2, 80, 18}, TextoDoRelatorio(&Qtde));
    QRBand1->addText(QStringLiteral("vltotal"), {140, 2, 120, 18}, TextoDoRelatorio(&vltotal));
    QRBand1->addLabel(QStringLiteral("LblFaturado"), {280, 2, 80, 18}, QStringLiteral("Faturado:")).font.setBold(true);
    QRBand1->addText(QStringLiteral("Faturado"), {360, 2, 80, 18}, TextoDoRelatorio(&Faturado));
    QRBand1->addLabel(QStringLiteral("LblNat"), {460, 2, 110, 18}, QStringLiteral("Não Atendido:")).font.setBold(true);
    QRBand1->addText(QStringLiteral("Nat"), {570, 2, 80, 18}, TextoDoRelatorio(&Nat));
    auto& obs = QR.addChild(*QRBand1, QStringLiteral("ChildBand1"), 60);
    obs.addLabel(QStringLiteral("LblObs"), {0, 2, 100, 18}, QStringLiteral("Observações:")).font.setBold(true);
    auto& memo = obs.addText(QStringLiteral("Memo"), {100, 2, 620, 18}, TextoDoRelatorio(&Memo));
    memo.wordWrap = true;
    memo.stretch = true;
    obs.addLabel(QStringLiteral("Legenda"), {0, 40, 720, 16},
                 QStringLiteral("Status: C - Cancelado   E - Esgotado   F - Faturado/Entregue"));
}

} // namespace nvx::orders

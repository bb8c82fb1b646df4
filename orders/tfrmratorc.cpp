#include "orders/tfrmratorc.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/sistema/tdm.h"
#include "orders/camposrelatorio.h"
#include "platform/report/reportcontext.h"

namespace nvx::orders {

using nvx::core::DM;
using nvx::report::ReportContext;
using nvx::report::ReportElement;


TFrmRAtOrc::TFrmRAtOrc(QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRAtOrc"));
    setWindowTitle(QStringLiteral("Acompanhamento de Orçamento"));
    for (auto [nome, tipo, tamanho] : {std::tuple{"NBOOK", db::FieldType::String, 6},
                                       std::tuple{"DESCR", db::FieldType::String, 200},
                                       std::tuple{"PRUNIT", db::FieldType::Float, 0},
                                       std::tuple{"QTDE", db::FieldType::Integer, 0},
                                       std::tuple{"QTDISP", db::FieldType::Integer, 0},
                                       std::tuple{"bx", db::FieldType::String, 1},
                                       std::tuple{"QTBAIXA", db::FieldType::Integer, 0},
                                       std::tuple{"SHORTN", db::FieldType::String, 6}})
        PED.addField(QString::fromLatin1(nome), tipo, tamanho);
    PED.createDataSet();
    QR.setData(&PED);

    auto& cab = QR.addChild(*TitleBand1, QStringLiteral("TitleBand2"), 132);
    cab.addText(QStringLiteral("Tit"), {0, 2, 460, 20}, TextoDoRelatorio(&Tit)).font.setBold(true);
    cab.addText(QStringLiteral("titulo"), {470, 2, 120, 20}, TextoDoRelatorio(&titulo)).font.setBold(true);
    cab.addText(QStringLiteral("DtEmissao"), {600, 2, 120, 20}, TextoDoRelatorio(&DtEmissao));
    cab.addText(QStringLiteral("Nome"), {0, 24, 720, 18}, DaParte("Nome: ", {"CODIGO", "NOME"}));
    cab.addText(QStringLiteral("ENDERECO"), {0, 42, 720, 18},
                [this](const ReportContext&) { return QVariant(QStringLiteral("Endereço: ") + ENDERECO); });
    cab.addText(QStringLiteral("Contato"), {0, 60, 300, 18}, DaParte("Contato: ", {"CONTATO"}));
    cab.addText(QStringLiteral("Tel"), {300, 60, 200, 18}, DaParte("Tel: ", {"TELRES", "TELCOM"}));
    cab.addText(QStringLiteral("Fax"), {500, 60, 220, 18}, DaParte("Fax: ", {"TEL2"}));
    cab.addText(QStringLiteral("CGC"), {0, 78, 300, 18}, [](const ReportContext&) {
        const QString cgc = DM->CF.active() && !DM->CF.eof() ? DM->CF[QStringLiteral("CGC")].asString().trimmed() : QString();
        return QVariant(QStringLiteral("CNPJ/CPF: ") + Bib::FormataCNPJCPF(cgc));
    });
    cab.addText(QStringLiteral("TitEntrega"), {0, 96, 80, 18}, TextoDoRelatorio(&TitEntrega));
    cab.addText(QStringLiteral("LblEndEntrega"), {80, 96, 640, 18}, TextoDoRelatorio(&LblEndEntrega));

    struct Coluna {
        const char* titulo;
        qreal x, largura;
        ReportElement::ValueFn valor;
        bool numero;
    };
    const auto campo = [](const char* nome) { return report::Report::field(QString::fromLatin1(nome)); };
    db::DataSet* ped = &PED;
    const Coluna colunas[] = {
        {"#Livro", 0, 56, campo("NBOOK"), false},
        {"Descrição", 58, 380, campo("DESCR"), false},
        {"Pr Unit", 440, 66, [ped](const ReportContext&) {
             return QVariant(Bib::FormataNumero("###,##0.00", (*ped)[QStringLiteral("PRUNIT")].asFloat()));
         }, true},
        {"Qtde", 508, 40, campo("QTDE"), true},
        {"Disp", 550, 40, campo("QTDISP"), true},
        {"St", 594, 22, campo("bx"), false},
        {"Vend", 618, 40, campo("QTBAIXA"), true},
        {"Editora", 662, 58, campo("SHORTN"), false},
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
    QRBand1->height = 62;
    struct Total {
        const char* rotulo;
        QString* valor;
        qreal x, y;
    };
    for (const Total& t : {Total{"Total:", &Qtde, 0, 2}, Total{"Res/Ped:", &Res, 240, 2}, Total{"Vendido:", &Vend, 480, 2},
                           Total{"Faturar:", &Fat, 0, 22}, Total{"Não Atendido:", &Nat, 240, 22},
                           Total{"Frete:", &Frete, 480, 22}, Total{"Outros:", &vlAcess, 480, 40}}) {
        QRBand1->addLabel(QStringLiteral("Lbl%1").arg(int(t.x * 10 + t.y)), {t.x, t.y, 100, 18}, QString::fromUtf8(t.rotulo))
            .font.setBold(true);
        QRBand1->addText(QStringLiteral("Val%1").arg(int(t.x * 10 + t.y)), {t.x + 100, t.y, 130, 18}, TextoDoRelatorio(t.valor));
    }
    QRBand1->addText(QStringLiteral("vltotal"), {0, 40, 230, 18}, TextoDoRelatorio(&vltotal));
    auto& filho = QR.addChild(*QRBand1, QStringLiteral("ChildBand1"), 96);
    filho.addLabel(QStringLiteral("LblObs"), {0, 2, 100, 18}, QStringLiteral("Observações:")).font.setBold(true);
    auto& memo = filho.addText(QStringLiteral("Memo"), {100, 2, 620, 36}, TextoDoRelatorio(&Memo));
    memo.wordWrap = true;
    memo.stretch = true;
    filho.addLabel(QStringLiteral("Legenda"), {0, 40, 720, 16},
                   QStringLiteral("Status: R - Reservado/Pedido ao Fornecedor   C - Cancelado   E - Esgotado   F -"
                                  " Faturado/Entregue"));
    filho.addText(QStringLiteral("StSite"), {0, 58, 720, 18}, TextoDoRelatorio(&StSite));
    filho.addText(QStringLiteral("Transp"), {0, 76, 720, 18}, TextoDoRelatorio(&Transp));
}

} // namespace nvx::orders

// The supplier and branch half of the order screen: the "&Fornec" and "&Filial"
// buttons, the purchase lists a return to a supplier draws on (filtered from a start
// date), the branch orders an outgoing transfer serves, and the copy of an earlier
// return order's items through the pending-items dialog.
#include "core/bib/bib_lookups.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "sales/pedido/pedidoanterior.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tfrmped.h"
#include "sales/tfrmped_comum.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::sales {

namespace {

using core::DM;
using namespace tela;

const QString kDeposito = QStringLiteral("DP");
const QString kFormatoData = QStringLiteral("dd/MM/yy");

// Street, two blanks, number, two blanks, complement, then postal code, city and
// state each after a blank.
QString enderecoParte(db::DataSet& ds)
{
    return texto(ds, "ENDERECO") + QStringLiteral("  ") + texto(ds, "NUM") + QStringLiteral("  ")
           + texto(ds, "COMPLEMENTO") + QLatin1Char(' ') + texto(ds, "CEP") + QLatin1Char(' ') + texto(ds, "CIDADE")
           + QLatin1Char(' ') + texto(ds, "ESTADO");
}

// An ICMS taxpayer: a state registration that is not "ISENTO".
bool temInscricao(db::DataSet& cf)
{
    const QString ie = texto(cf, "INSCR");
    return !ie.isEmpty() && ie != QLatin1String("ISENTO");
}

bool devolucaoCompra(const QString& op)
{
    return op == QLatin1String("7") || op == QLatin1String("8");
}

// The chosen supplier or branch on the screen's labels; the contact immediately
// followed by the business phone.
void mostraEscolhida(TFrmPed& f, db::DataSet& parte)
{
    f.LblCliente->setText(texto(parte, "NOME"));
    f.LblEndereco->setText(enderecoParte(parte));
    f.LblContato->setText(texto(parte, "CONTATO") + texto(parte, "TELCOM"));
    f.LblCGC->setText(texto(parte, "CGC"));
}

} // namespace

void TFrmPed::ligaFornecedor()
{
    QObject::connect(BtnFF, &QPushButton::clicked, this, [this] { BtnFFClick(); });
    QObject::connect(BtnFilial, &QPushButton::clicked, this, [this] { BtnFilialClick(); });
    QObject::connect(PedidoAnterior, &QLineEdit::returnPressed, this, [this] { BtnPedidoAnteriorClick(); });
    // The list follows the date once it is typed in full (Enter, leaving the field or
    // the arrows), not at each digit.
    DtLimite->setDisplayFormat(kFormatoData);
    DtLimite->setKeyboardTracking(false);
    QObject::connect(DtLimite, &QDateEdit::dateChanged, this, [this] { DtLimiteChange(); });
}

void TFrmPed::BtnFFClick()
{
    const QString anterior = vCF;
    core::PresetTela picker{QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("AbIncluir"), true}}};
    if (!vCF.isEmpty() && Bib::AchaFornecedor(vCF))
        picker.ajustes.push_back({QString(), QStringLiteral("SoAlterar"), true});
    const QString codigo =
        core::escolheEmTela(picker, this, QStringLiteral("BtnFF")).value(QStringLiteral("CODIGO")).toString();
    if (!codigo.isEmpty() && Bib::AchaFornecedor(codigo)) {
        db::DataSet& ff = DM->Fornec;
        mostraEscolhida(*this, ff);
        LblSaldo->setText(QStringLiteral("Fat Min:") + dinheiro(ff[QStringLiteral("FATMIN")].asFloat()));
        vCF = codigo;
        GravaCampoAuxCtr(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
        GravaCampoAuxCtr(QStringLiteral("TIPO"), QStringLiteral("F"), QStringLiteral("T"));
        const bool identificado = !texto(ff, "CGC").isEmpty() || texto(ff, "ESTADO") == QLatin1String("EX");
        BtnNF->setEnabled(Bib::FlagEmpresa("NFE") && identificado && operacao_.Op != QLatin1String("Vale/Compra"));
        SimplesNacional = ff[QStringLiteral("SIMPLES")].asBoolean();
        Bib::AbreCliforn(QStringLiteral("F"), vCF);
        vUF = texto(DM->CF, "ESTADO");
        vFJ = QStringLiteral("J");
        Contribuinte = temInscricao(DM->CF);
    }
    if (devolucaoCompra(vOp) && vCF != anterior)
        FiltraDevFF();
    if (core::contexto().vES == QLatin1String("S"))
        SelEntregaDe(QStringLiteral("F"));
}

void TFrmPed::BtnFilialClick()
{
    const QString anterior = vCF;
    db::Query& filiais = DM->Filial;
    if (!filiais.active())
        filiais.open();
    // A commercial operation is never made with the branch itself.
    if (vTipoUtilizacao == QLatin1String("Comercial")) {
        QString propria = core::principal().vFilial;
        propria.replace(QLatin1Char('\''), QStringLiteral("''"));
        filiais.setFilter(QStringLiteral("codigo<>'") + propria + QLatin1Char('\''));
        filiais.setFiltered(true);
    }
    core::PresetTela picker{QStringLiteral("TFrmFilial"), {{QString(), QStringLiteral("AbIncluir"), false}}};
    if (!vCF.isEmpty())
        filiais.locate(QStringLiteral("CODIGO"), vCF);
    if (operacao_.Op == QLatin1String("Ret Simb Dep") || operacao_.Op == u8("Ret Depósito"))
        picker.ajustes.push_back({QString(), QStringLiteral("SoAlterar"), true});
    // The list as it was, whatever the registry did.
    struct Desfiltra {
        db::Query& ds;
        ~Desfiltra()
        {
            ds.setFiltered(false);
            ds.setFilter(QString());
        }
    };
    {
        const Desfiltra desfiltra{filiais};
        const QString codigo =
            core::escolheEmTela(picker, this, QStringLiteral("BtnFilial")).value(QStringLiteral("CODIGO")).toString();
        if (!codigo.isEmpty() && filiais.locate(QStringLiteral("CODIGO"), codigo)) {
            mostraEscolhida(*this, filiais);
            vCF = codigo;
            GravaCampoAuxCtr(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
            GravaCampoAuxCtr(QStringLiteral("TIPO"), QStringLiteral("X"), QStringLiteral("T"));
            Bib::AbreCliforn(QStringLiteral("X"), vCF);
            vUF = texto(DM->CF, "ESTADO");
            vFJ = QStringLiteral("J");
            Contribuinte = temInscricao(DM->CF);
            BtnNF->setEnabled(Bib::FlagEmpresa("NFE"));
            update();
        }
    }
    filiais.locate(QStringLiteral("CODIGO"), vCF);
    // An outgoing transfer serves what the destination branch ordered from this one.
    if (vCF != anterior && vCF != kDeposito && operacao_.Op == u8("Transf.Saída")) {
        DM->vOp = vOp;
        CarregaPedidosFilial(vCF, core::principal().vFilial);
        db::MemDataSet& pedidos = DM->AxReserva;
        pedidos.setFiltered(true);
        BtnPed->setEnabled(temLinhas(pedidos));
        if (!temLinhas(pedidos))
            ui::showMessage(QStringLiteral("Não existem pedidos que podem ser atendidos para esta filial"));
    }
}

bool TFrmPed::FiltraDevFF()
{
    core::Ampulheta ampulheta;
    CarregaComprasDevolucao(vCF, core::principal().vFilial, vOp == QLatin1String("7"), DtLimite->date());
    const bool tem = temLinhas(DM->AxDevFF);
    BtnDev->setEnabled(tem);
    if (!tem) {
        ampulheta.desliga();
        ui::showMessage(u8("Não existe compra/consignação deste fornecedor após a data selecionada"));
    }
    return tem;
}

bool TFrmPed::FiltraDevSimbFF()
{
    core::Ampulheta ampulheta;
    const QString filial = core::principal().vFilial;
    const QDate desde = DtLimite->date();
    CarregaComprasDevolucao(vCF, filial, true, desde);
    db::MemDataSet& lista = DM->AxDevFF;
    if (lista.active())
        AbateDevolucoesSimbolicas(lista, DevolucoesSimbolicas(DM->connection(), vCF, filial, desde));
    const bool tem = temLinhas(lista);
    BtnDev->setEnabled(tem);
    return tem;
}

void TFrmPed::DtLimiteChange()
{
    if (vCF.isEmpty())
        return;
    const QString digitada = DtLimite->text().trimmed();
    if (digitada.size() > 7 && QDate::fromString(digitada, kFormatoData).isValid())
        FiltraDevFF();
}

bool TFrmPed::BtnPedidoAnteriorClick()
{
    QString digitos;
    for (const QChar c : PedidoAnterior->text())
        if (c.isDigit())
            digitos += c;
    if (digitos.isEmpty()) {
        ui::showMessage(u8("Digite o número do Pedido de Devolução anterior para continuar"));
        PedidoAnterior->setFocus();
        return false;
    }
    bool cabe = false;
    const int nped = digitos.toInt(&cabe); // too many digits for an order number: none matches
    db::Connection& conn = DM->connection();
    if (!cabe || !EhPedidoDevolucaoAnterior(conn, nped, vCF, vOp)) {
        ui::showMessage(u8("Pedido não corresponde a um Pedido de Devolução anterior"));
        PedidoAnterior->setFocus();
        return false;
    }
    db::MemDataSet& lista = DM->AxDevFF;
    // The pending-items dialog works on the purchase list: for each earlier item still
    // pending, its code and quantity typed and its include run, in the items' order.
    core::PresetTela dialogo{QStringLiteral("TFrmAuxER"),
                             {{QString(), QStringLiteral("Visible"), false},
                              {QString(), QStringLiteral("DtsAux"), QStringLiteral("AxDevFF")},
                              {QString(), QStringLiteral("vER"), QStringLiteral("C")}}};
    bool inclui = false;
    if (lista.active())
        lista.setIndexFieldNames(QStringLiteral("nbook"));
    for (const auto& [nbook, qtde] : ItensPedidoAnterior(conn, nped)) {
        if (lista.active() && lista.locate(QStringLiteral("nbook"), nbook, {false, true})) {
            dialogo.ajustes.push_back({QStringLiteral("EdtCod"), QStringLiteral("Text"), nbook});
            dialogo.ajustes.push_back({QStringLiteral("EdtQtde"), QStringLiteral("Text"), QString::number(qtde)});
            dialogo.ajustes.push_back({QString(), QStringLiteral("BtnOKClick()"), true});
            inclui = true;
            continue;
        }
        const QString titulo =
            conn.scalar(QStringLiteral("select title from livros where nbook = ?"), {nbook}).toString().trimmed();
        ui::showMessage(nbook + QStringLiteral(" - ") + titulo + QStringLiteral("\rProduto não possui ")
                        + (vOp == QLatin1String("8") ? QStringLiteral("Compra") : u8("Consignação"))
                        + u8(" pendente para devolução."));
    }
    if (inclui)
        core::abreTela(dialogo, QStringLiteral("BtnPedidoAnterior"));
    BtnDev->setEnabled(temLinhas(lista));
    return true;
}

} // namespace nvx::sales

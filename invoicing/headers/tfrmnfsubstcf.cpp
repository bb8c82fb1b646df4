/*
 * Issues an NF-e in place of a coupon already sold. The user finds the sale, the form shows its
 * client and lets another be chosen, and OK checks the request before Emite does the issuing. The
 * search leaves the sale's order number and client code in the form, and the later steps start
 * from these. The client's fields are read from the shared DM->CF, which has to be open on that
 * client. Emite then loads the sale into the auxiliary tables, reserves a number, creates the XML,
 * stores the operation and only after that transmits, prints and mails.
 */
#include "invoicing/headers/tfrmnfsubstcf.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeronf.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/principal/comandosfiscais.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/cancellation/emissaoestorno.h"
#include "invoicing/headers/substituicaocupom.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/cfoppedido.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/utilpedidos.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::invoicing {

using core::DM;

namespace {

const QString kEmissaoNFe = QStringLiteral("Emissão de NFe");
// Goes both into the XML and into the stored record, so that the two name the same nature.
const QString kNatSubstituicao = QStringLiteral("NFe Substitutiva Cupom Fiscal");

// Reads the current row of DM->CF, so Bib::AbreCliforn must have opened the wanted client before.
// A closed or empty set gives an empty text.
QString campoCF(const char* c)
{
    db::DataSet& cf = DM->CF;
    return cf.active() && !cf.isEmpty() ? cf[QString::fromLatin1(c)].asString().trimmed() : QString();
}

// Empty parts are skipped, so no double blanks appear: "RUA A", "10", "" and "CENTRO" give "RUA A
// 10 CENTRO".
QString juntaComBrancos(std::initializer_list<QString> partes)
{
    QStringList l;
    for (const QString& p : partes)
        if (!p.isEmpty())
            l << p;
    return l.join(QLatin1Char(' '));
}

} // namespace

TFrmNFSubstCF::TFrmNFSubstCF(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmNFSubstCF"));
    setWindowTitle(QStringLiteral("NFe Substitutiva de Cupom Fiscal/SAT/NFCe"));
    setToolTip(windowTitle());
    auto* corpo = new QWidget(this);
    auto* grade = new QGridLayout(corpo);
    cmbxTPNF = new QComboBox(corpo);
    cmbxTPNF->setObjectName(QStringLiteral("cmbxTPNF"));
    cmbxTPNF->setToolTip(QStringLiteral("Selecione o tipo do Documento Fiscal"));
    // The order must match the codes in cmbxTPNFChange, which picks them by index.
    cmbxTPNF->addItems({QStringLiteral("NFCe"), QStringLiteral("SAT"), QStringLiteral("Cupom")});
    // No type is preselected, so the user has to choose one; the search and the issue both refuse
    // an empty type.
    cmbxTPNF->setCurrentIndex(-1);
    const auto campo = [&](const char* nome, const char* dica) {
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QLatin1String(nome));
        e->setToolTip(QString::fromUtf8(dica));
        return e;
    };
    NCupom = campo("NCupom", "Informe o nr do cupom fiscal");
    core::Maiusculas(NCupom);
    Serie = campo("Serie", "Informe a série do cupom fiscal");
    Serie->setText(QStringLiteral("1"));
    Nped = campo("Nped", "Informe o pedido");
    core::Maiusculas(Nped);
    BtnPesqCF = core::CriaBotao(corpo, "BtnPesqCF", "...", 0, "Pesquisa Cupom");
    BtnCF = core::CriaBotao(corpo, "BtnCF", "&Cliente", 0, "Seleciona/Inclui Cliente");
    grade->addWidget(core::CriaRotulo(corpo, "LblTipo", "Tipo"), 0, 0);
    grade->addWidget(core::CriaRotulo(corpo, "LblNumero", "Número"), 0, 1);
    grade->addWidget(core::CriaRotulo(corpo, "LblSerie", "Série"), 0, 2);
    grade->addWidget(core::CriaRotulo(corpo, "LblNped", "Pedido"), 0, 3);
    grade->addWidget(cmbxTPNF, 1, 0);
    grade->addWidget(NCupom, 1, 1);
    grade->addWidget(Serie, 1, 2);
    grade->addWidget(Nped, 1, 3);
    grade->addWidget(BtnPesqCF, 1, 4);
    LblPedido = core::CriaRotulo(corpo, "LblPedido");
    grade->addWidget(LblPedido, 2, 0, 1, 5);
    grade->addWidget(BtnCF, 3, 0);
    LblCF = core::CriaRotulo(corpo, "LblCF");
    grade->addWidget(LblCF, 3, 1, 1, 4);
    LblEndereco = core::CriaRotulo(corpo, "LblEndereco");
    lblContato = core::CriaRotulo(corpo, "lblContato");
    lblCGC = core::CriaRotulo(corpo, "lblCGC");
    grade->addWidget(LblEndereco, 4, 0, 1, 5);
    grade->addWidget(lblContato, 5, 0, 1, 5);
    grade->addWidget(lblCGC, 6, 0, 1, 5);
    LblAviso = core::CriaRotulo(corpo, "LblAviso", "Atenção: AM, MT e RJ não permitem NFe Substitutiva para NFCe.");
    grade->addWidget(LblAviso, 7, 0, 1, 5);
    // Places the fields above what the base form already holds. The cast isn't checked at run
    // time, so the base's layout has to remain a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnOK->setText(QStringLiteral("&Emitir"));
    BtnOK->setToolTip(QStringLiteral("Emite Nota Fiscal Eletrônica"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    BtnCancelar->setToolTip(QStringLiteral("Sai da Rotina"));

    connect(cmbxTPNF, &QComboBox::currentIndexChanged, this, [this] { cmbxTPNFChange(); });
    connect(BtnPesqCF, &QPushButton::clicked, this, [this] { BtnPesqCFClick(); });
    connect(BtnCF, &QPushButton::clicked, this, [this] { BtnCFClick(); });
    // Enter in any of the three fields starts the same search as the button.
    for (QLineEdit* e : {NCupom, Serie, Nped})
        core::AoEnter(e, [this] { BtnPesqCFClick(); });
    setFixedSize(560, 300);
}

TFrmNFSubstCF::~TFrmNFSubstCF()
{
    // FormClose.
    if (DM)
        DM->AuxPed.close();
}

// With nothing selected the index is -1 and the type becomes empty, which blocks the search and
// the issue.
void TFrmNFSubstCF::cmbxTPNFChange()
{
    static const char* const codigos[] = {"NC", "CE", "CF"};
    const int i = cmbxTPNF->currentIndex();
    vTpNF = i >= 0 && i < 3 ? QString::fromLatin1(codigos[i]) : QString();
}

// Finds the sale by order number or by coupon number and series. With both numbers blank it
// returns without a message, so Enter in an empty field does no harm.
void TFrmNFSubstCF::BtnPesqCFClick()
{
    // 1.
    if (vTpNF.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione o tipo de cupom para continuar"));
        cmbxTPNF->setFocus();
        return;
    }
    if (Nped->text().trimmed().isEmpty() && NCupom->text().trimmed().isEmpty())
        return;
    // 2.
    const auto venda = AchaVendaCupom(vTpNF, Nped->text(), NCupom->text(), Serie->text());
    if (!venda) {
        // Forgets an earlier sale, so that BtnOKClick refuses until a search succeeds.
        vNPedVenda = 0;
        ui::showMessage(QStringLiteral("Não existe cupom gravado com este número"));
        NCupom->setFocus();
        return;
    }
    // 3.
    vNPedVenda = venda->nped;
    LblPedido->setText(QStringLiteral("Pedido: ") + QString::number(venda->nped) + QStringLiteral("  Data: ")
                       + formatShortDate(venda->dtped) + QStringLiteral("  Valor: ") + formatMoney(venda->vlped));
    vCF = venda->cliforn;
    // The fields are rewritten with the number and series of the sale found, so a search by order
    // number also shows which coupon it belongs to.
    NCupom->setText(QString::number(venda->nf));
    Serie->setText(venda->serie);
    MostraCliente();
}

// Opens the client vCF in DM->CF and fills the labels from it. It has to run after each change of
// vCF, because vConsumidor is also worked out here.
void TFrmNFSubstCF::MostraCliente()
{
    Bib::AbreCliforn(QStringLiteral("C"), vCF);
    const QString nome = campoCF("NOME");
    // Code 000001, or a name that begins with CLIENTE in capitals, stands for the unnamed
    // consumer, to whom BtnOKClick refuses to issue.
    vConsumidor = vCF == QLatin1String("000001") || nome.startsWith(QLatin1String("CLIENTE"));
    LblCF->setText(vCF + QStringLiteral(" - ") + nome);
    LblEndereco->setText(
        juntaComBrancos({campoCF("ENDERECO"), campoCF("NUM"), campoCF("COMPLEMENTO"), campoCF("BAIRRO")}));
    lblContato->setText(juntaComBrancos({campoCF("CEP"), campoCF("CIDADE"), campoCF("ESTADO")})
                        + QStringLiteral("   Tel: ") + campoCF("TEL"));
    lblCGC->setText(QStringLiteral("CNPJ/CPF: ") + campoCF("CGC") + QStringLiteral("  IE/RG: ") + campoCF("INSCR"));
}

// For the unnamed consumer the registry opens with only AbIncluir set. For an identified client,
// that client is looked up first and SoAlterar is added. Closing the registry without a choice
// keeps the current client.
void TFrmNFSubstCF::BtnCFClick()
{
    core::PresetTela picker{QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), true}}};
    if (!vConsumidor) {
        Bib::AchaCliente(QStringLiteral("C"), vCF);
        picker.ajustes.push_back({QString(), QStringLiteral("SoAlterar"), true});
    }
    const QVariantMap escolhido = core::escolheEmTela(picker, this, QStringLiteral("BtnCF"));
    if (escolhido.isEmpty())
        return;
    vCF = escolhido.value(QStringLiteral("CODIGO")).toString().trimmed();
    // Shows the new client and works out vConsumidor again, which lifts the refusal in BtnOKClick
    // once a real client is chosen.
    MostraCliente();
}

// Runs the checks that need no number reserved, so a refusal here has nothing to undo. Emite
// relies on them having passed.
void TFrmNFSubstCF::BtnOKClick()
{
    // 1.
    if (vTpNF.isEmpty() || NCupom->text().trimmed().isEmpty() || vNPedVenda == 0) {
        ui::error(QStringLiteral("Selecione um cupom para continuar"), kEmissaoNFe);
        return;
    }
    // 2.
    const QString ufEmpresa = core::DM->connection()
                                  .scalar(QStringLiteral("select estado from empresa where filial=?"),
                                          {core::principal().vFilial})
                                  .toString()
                                  .trimmed();
    // The state is that of the logged-in branch's company, not the client's. Only the NFCe is
    // barred there: in RJ a SAT or a Cupom goes on to the next check.
    if (vTpNF == QLatin1String("NC") && QStringList{QStringLiteral("AM"), QStringLiteral("MT"), QStringLiteral("RJ")}
                                            .contains(ufEmpresa)) {
        ui::error(QStringLiteral("SEFAZ estadual não permite essa operação"), kEmissaoNFe);
        return;
    }
    // 3.
    if (vConsumidor) {
        ui::error(QStringLiteral("Esta operação não pode ser feita ao consumidor. Inclua/Selecione um cliente"),
                  kEmissaoNFe);
        return;
    }
    // A coupon is replaced once.
    const auto venda = AchaVendaCupom(vTpNF, QString::number(vNPedVenda), QString(), QString());
    if (!venda) {
        ui::error(QStringLiteral("Não existe cupom gravado com este número"), kEmissaoNFe);
        return;
    }
    const QString nomeTipo = cmbxTPNF->currentText();
    const QString substituta =
        NFeSubstitutaDoCupom(DM->connection(), TextoSubstituicaoCupom(nomeTipo, venda->nf), venda->caixa);
    if (!substituta.isEmpty()) {
        ui::error(QStringLiteral("Este cupom já foi substituído pela NF-e ") + substituta, kEmissaoNFe);
        return;
    }
    // 4.
    if (!core::ServicoNFeAtivo(QStringLiteral("NE")))
        return;
    // 5.
    Bib::AbreCliforn(QStringLiteral("C"), vCF);
    // True means the registry check found a reason to stop.
    if (Bib::ChecaCadastroNF(venda->entrega, true))
        return;
    // Disabled before the long work starts, so that a second click can't begin another issue of
    // the same coupon.
    BtnOK->setEnabled(false);
    if (Emite())
        setModalResult(ui::mrOk);
}

// To be called only after the checks in BtnOKClick, which have found this sale and opened the
// client. It returns true once the operation is stored, even if the NF-e is then refused, and
// false when it stopped before that. Between the reservation of the number and the commit, each
// failure return has to give the number back.
bool TFrmNFSubstCF::Emite()
{
    core::Ampulheta ampulheta;
    core::ContextoOperacao& ctx = core::contexto();
    const core::Principal& p = core::principal();
    const auto venda = AchaVendaCupom(vTpNF, QString::number(vNPedVenda), QString(), QString());
    // 6.
    ctx.vNPED = venda->nped;
    ctx.vES = venda->es.isEmpty() ? QStringLiteral("S") : venda->es;
    ctx.vTipoCF = QStringLiteral("CL");
    const QString fj = campoCF("FJ");
    const QString uf = campoCF("ESTADO");
    const QString inscr = campoCF("INSCR");
    // A contributor is a legal person with a state registration other than ISENTO, in either case
    // of letters. J with "isento" is not one, nor is a natural person with a number. The flag goes
    // into the choice of the CFOP.
    const bool contribuinte = fj == QLatin1String("J") && !inscr.isEmpty() && inscr.toUpper() != QLatin1String("ISENTO");
    const QString cfop = sales::DefineCFOP(QStringLiteral("S"), fj, uf, QString(), QStringLiteral("Comercial"),
                                           contribuinte, false);
    const QString texto = TextoSubstituicaoCupom(cmbxTPNF->currentText(), venda->nf);
    // 7.
    if (!sales::CarregaAuxCtr(sales::TabelaPedido::CTR, venda->nped, sales::FinalidadeCarga::NFeSubst))
        return false;
    // The sale's header serves as a template, so what differs is overwritten: the operation, the
    // client, who may be another than the sale's, and the coupon's number, which must not pass to
    // the NF-e.
    sales::GravaCampoAuxCtr(QStringLiteral("OP"), QStringLiteral("S"), QStringLiteral("T"));
    sales::GravaCampoAuxCtr(QStringLiteral("cliforn"), vCF, QStringLiteral("T"));
    sales::GravaCampoAuxCtr(QStringLiteral("NF"), QString(), QStringLiteral("T"));
    ReabreAuxPed();
    sales::CarregaAuxPed(QStringLiteral("2"), QStringLiteral("I"), sales::OrigemItens::Pedido(QStringLiteral("movcli"), venda->nped),
                         sales::FinalidadeItens::NFeSubst, QStringLiteral("movcli"));
    // The sale was paid when it was made: the replacing document moves no money.
    sales::EsvaziaPagamentos();
    // 8.
    ctx.vNPED = 0;
    ctx.vES = QStringLiteral("S");
    const QString serie = p.vSNFisc;
    // From here to the commit the number is held for this note. Type and series must be the same
    // when it is given back.
    const QString numero = Bib::ReservaNumeroNF(QStringLiteral("NE"), serie);
    if (numero.isEmpty()) {
        // Nothing was reserved, so there is nothing to give back.
        ui::error(QStringLiteral("Erro ao gerar número da nota!"), kEmissaoNFe);
        BtnOK->setEnabled(true);
        return false;
    }
    // 9.
    if (sales::CriaCtr(QStringLiteral("S")) == 0) {
        Bib::DevolveNumeroNF(QStringLiteral("NE"), serie, QString());
        ui::error(QStringLiteral("Erro ao gerar número do pedido!"), kEmissaoNFe);
        BtnOK->setEnabled(true);
        return false;
    }
    // 10.
    const QDateTime emissao = core::agoraServidor();
    // Set before CriarXML, so that the order by title is already in force when the document is
    // built.
    if (DM->Empr.active() && DM->Empr[QStringLiteral("ORDEMPED")].asString().trimmed() == QLatin1String("E"))
        DM->AuxPed.setIndexFieldNames(QStringLiteral("TITULO"));
    sales::DefineNFAuxCtr(numero, QStringLiteral("NE"), serie, QString());
    // 11.
    ArgumentosNFe a;
    a.Op = QStringLiteral("S");
    a.NaturezaOperacao = kNatSubstituicao;
    a.TPNF = QStringLiteral("NE");
    a.NF = numero.toInt();
    a.Serie = serie.toInt();
    a.DtEmissao = emissao.date();
    a.DtSaida = emissao.date();
    // The till and the coupon's number tie the NF-e to the document it replaces.
    a.nECFRef = venda->caixa;
    a.CupomRef = QString::number(venda->nf);
    a.ObsNF = texto;
    a.FPG = venda->fpg;
    a.Parcelas = venda->parc;
    // With 3 instalments and a form of payment "CARTAO" this reads "3 CARTAO".
    a.FPGRed = QString::number(venda->parc) + QLatin1Char(' ') + venda->fpg;
    // The fields assigned after this call, such as the delivery, the client and the CFOP, can't be
    // overwritten by it; keep them below.
    ComplementoDoCabecalho(a);
    a.vEntrega = venda->entrega;
    a.ClienteFornecedor = vCF;
    a.CFOP = cfop;
    a.Nped = ctx.vNPED;
    // The text returned has two meanings: a message when it begins with "Erro", otherwise the path
    // of the XML file that the later steps use.
    const QString xml = FrmNFE->CriarXML(a);
    if (xml.startsWith(QLatin1String("Erro"))) {
        Bib::DevolveNumeroNF(QStringLiteral("NE"), serie, QString());
        ui::warning(xml, QStringLiteral("Atenção!"));
        return false;
    }
    // 12 and 13, one transaction: the operation, its number and its invoice row.
    SubstituicaoCupom s;
    s.npedVenda = venda->nped;
    s.nf = numero;
    s.serie = serie;
    s.cfop = cfop;
    s.natOp = kNatSubstituicao;
    s.arquivoXML = xml;
    s.uf = uf;
    s.fj = fj;
    // This text and the till are what the next attempt on the same coupon is checked against.
    s.textoNota = texto;
    s.caixa = venda->caixa;
    s.emissao = emissao;
    // A value returned means failure: the XML file is removed and the number given back, as
    // nothing was stored. A filled substituta means another NF-e had already replaced the coupon,
    // although the check in BtnOKClick passed, so the message names it.
    if (const auto falha = GravaSubstituicaoCupom(s)) {
        QFile::remove(xml);
        Bib::DevolveNumeroNF(QStringLiteral("NE"), serie, QString());
        ui::warning(falha->substituta.isEmpty()
                        ? QStringLiteral("Atenção! O pedido da Nota Fiscal Eletrônica não foi gravado. Verifique")
                        : QStringLiteral("Este cupom já foi substituído pela NF-e ") + falha->substituta,
                    QStringLiteral("Atenção!"));
        return false;
    }
    ctx.VendaOnLine = false;
    // 14, after the commit.
    const QString nped = QString::number(ctx.vNPED);
    // Transmitted only after the commit, so an authorised document always has its stored
    // operation. From here on nothing is undone: the number stays with the note whatever the
    // answer.
    const bool autorizada = FrmNFE->EmitirNFe(QStringLiteral("NE"), xml, QStringLiteral("S"));
    // The answer is stored before the branch below, so a refusal is kept on the operation just as
    // an authorisation is.
    sales::GravaRetornoNFe(nped, xml, FrmNFE->MsgRetorno, FrmNFE->MsgMotivo);
    // 15.
    if (autorizada) {
        // Printing and mailing share one try, so an exception while printing also skips the mail.
        // The exception ends here, so the cleanup still runs and the method still returns true.
        try {
            FrmNFE->ImprimirNFe(QStringLiteral("NE"), xml);
            const QString emailNFe = campoCF("EMAILNFE");
            // The address meant for NF-e comes first and the general one replaces it when empty;
            // with neither, no mail is sent.
            const QString email = emailNFe.isEmpty() ? campoCF("EMAIL") : emailNFe;
            if (!email.isEmpty()) {
                // Without a carrier the query is skipped and the carrier's address stays empty.
                const QString emailTransp = a.Transportadora.isEmpty()
                                                ? QString()
                                                : DM->connection()
                                                      .scalar(QStringLiteral("select email from transp where codigo=?"),
                                                              {a.Transportadora})
                                                      .toString()
                                                      .trimmed();
                FrmNFE->EnviarEmail(QStringLiteral("NE"), xml, email, numero, serie, emailTransp, campoCF("NOME"), fj);
            }
        } catch (const std::exception&) {
            // The document is authorised and stored; printing and mailing may fail.
        }
    } else {
        // A refusal is only reported: the stored operation and its number remain, and the method
        // still returns true, so the form closes.
        ui::warning(QStringLiteral("A NFe foi recusada/invalidada pelo motivo:\n") + FrmNFE->MsgMotivo
                        + QLatin1Char(' ') + FrmNFE->MsgRetorno
                        + QStringLiteral("\nO pedido foi gravado e poderá ser impresso em NFe não Autorizadas."),
                    QStringLiteral("Atenção!"));
    }
    // 16.
    DM->AuxPed.close();
    return true;
}

} // namespace nvx::invoicing

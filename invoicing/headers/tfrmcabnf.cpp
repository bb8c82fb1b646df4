/*
 * Builds the incoming-invoice dialog widget by widget in code, gives it its starting values and
 * keeps dependent fields in step while the user types or picks. Construction creates the
 * components first and the defaults second; AplicaPreset finds components by object name and
 * overrides those defaults, so it comes last. A party is chosen in a registry screen or typed as a
 * code, and both ways end in poeParte, which derives state, person kind and taxpayer status from
 * the row left open in core::DM->CF. The text of Lbltit decides whether that party is a branch, a
 * customer or a supplier.
 */
#include "invoicing/headers/tfrmcabnf.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_sql.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/principal/comandosoperacao.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/headers/camposcabecalho.h"
#include "invoicing/headers/regrascabecalho.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::invoicing {

namespace {

QString u8c(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

// criaComponentes must run before FormCreate, which dereferences TpCompra, DtEmissao and MoedaNF.
// The SSL choices go in before any document can be loaded through nfe_.
TFrmCabNF::TFrmCabNF(QWidget* parent) : TFrmCabecalho(parent), nfe_(std::make_unique<nfe::TNvNFe>())
{
    setObjectName(QStringLiteral("FrmCabNF"));
    setWindowTitle(QStringLiteral("Dados da Nota Fiscal"));
    setToolTip(QStringLiteral("Entrada de Nota Fiscal"));
    nfe::TDFeSSL& ssl = nfe_->SSL();
    ssl.SetSSLCryptLib(nfe::cryWinCrypt);
    ssl.SetSSLHttpLib(nfe::httpWinHttp);
    ssl.SetSSLXmlSignLib(nfe::xsMsXml);
    criaComponentes();
    FormCreate();
}

// Defined here, where TNvNFe is a complete type: the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
TFrmCabNF::~TFrmCabNF() = default;

// Puts the widget in the group that HabilitaCampos switches as one. The list holds plain pointers
// and the widgets belong to their Qt parents, so a tagged widget must not be deleted before the
// form.
void TFrmCabNF::marca99(QWidget* w)
{
    w->setProperty("Tag", 99);
    tag99_.push_back(w);
}

// Creates one amount field with its label above it. The parent must already have a QGridLayout,
// since the cast is not checked. Each logical row takes two grid rows: linha 1 puts the label in
// grid row 2 and the edit in row 3.
QLineEdit* TFrmCabNF::campoValor(QWidget* pai, const char* nome, const char* rotulo, int linha, int coluna)
{
    auto* grade = static_cast<QGridLayout*>(pai->layout());
    auto* l = core::CriaRotulo(pai, QByteArray(QByteArray("Lbl") + nome).constData(), rotulo);
    auto* e = new QLineEdit(QStringLiteral("0.00"), pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setAlignment(Qt::AlignRight);
    grade->addWidget(l, linha * 2, coluna);
    grade->addWidget(e, linha * 2 + 1, coluna);
    marca99(e);
    marca99(l);
    return e;
}

// The object names given here are the keys AplicaPreset looks up, so renaming one drops the
// presets aimed at it without a message.
void TFrmCabNF::criaComponentes()
{
    QVBoxLayout* raiz = CriaMoldura(BtnProcesso, LblProcesso);

    // The position in this list is the value the code tests: 1 (Vale) in TpCompraClick and 2
    // (Posterior) in ChecaCF. Reordering the options would change both.
    TpCompra = new core::GrupoRadio(this, "TpCompra", "", {"Compra", "Vale", "Posterior", "Simbólica"}, 0);
    TpCompra->setToolTip(QStringLiteral("Selecione o Tipo de Compra"));
    TpCompra->hide();
    marca99(TpCompra);
    raiz->addWidget(TpCompra);

    auto* dados = new QWidget(this);
    auto* g = new QGridLayout(dados);
    int l = 0;
    // Lays one row with label, field and up to two extras in columns 0 to 3. It advances l by
    // reference, so the calls must follow the visual order.
    auto linha = [&](QLabel* rotulo, QWidget* campo, QWidget* extra = nullptr, QWidget* extra2 = nullptr) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(campo, l, 1);
        if (extra)
            g->addWidget(extra, l, 2);
        if (extra2)
            g->addWidget(extra2, l, 3);
        ++l;
    };

    ArqXML = new QLineEdit(dados);
    ArqXML->setObjectName(QStringLiteral("ArqXML"));
    ArqXML->setReadOnly(true);
    core::Maiusculas(ArqXML);
    BtnArqXML = core::CriaBotao(dados, "BtnArqXML", "...", 0, "Selecione o arquivo XML");
    linha(core::CriaRotulo(dados, "LblArqXML", "Arquivo XML"), ArqXML, BtnArqXML);

    LblChaveNfe = core::CriaRotulo(dados, "LblChaveNfe", "Chave NFe");
    // An NF-e access key has 44 digits.
    ChaveNFe = CriaEdicao(dados, "ChaveNFe", 44);
    ChaveNFe->setToolTip(QStringLiteral("Digite a Chave de Acesso da NFe"));
    marca99(ChaveNFe);
    linha(LblChaveNfe, ChaveNFe);

    TpUtilizacao = new core::GrupoRadio(dados, "TpUtilizacao", "Utilização", {"Comercial", "Consumo", "Imobilizado"}, 0);
    TpUtilizacao->hide();
    // Spans all four columns and advances l by itself, as it does not go through linha.
    g->addWidget(TpUtilizacao, l++, 0, 1, 4);

    Lbltit = core::CriaRotulo(dados, "Lbltit", "Fornecedor");
    DBForn = CriaEdicao(dados, "DBForn");
    core::Maiusculas(DBForn);
    BtnForn = core::CriaBotao(dados, "BtnForn", "&F");
    LblForn = core::CriaRotulo(dados, "LblForn");
    marca99(DBForn);
    marca99(BtnForn);
    marca99(LblForn);
    linha(Lbltit, DBForn, BtnForn, LblForn);

    LblNF = core::CriaRotulo(dados, "LblNF", "Número NF");
    NumNF = CriaEdicao(dados, "NumNF", 9);
    marca99(NumNF);
    marca99(LblNF);
    LblSerie = core::CriaRotulo(dados, "LblSerie", "Série");
    Serie = CriaEdicao(dados, "Serie", 3, QStringLiteral("1"));
    marca99(Serie);
    marca99(LblSerie);
    linha(LblNF, NumNF, LblSerie, Serie);

    LblTpNF = core::CriaRotulo(dados, "LblTpNF", "Tipo");
    TpNF = new QComboBox(dados);
    TpNF->setObjectName(QStringLiteral("TpNF"));
    TpNF->addItems({QStringLiteral("NE"), QStringLiteral("NF"), QStringLiteral("CF")});
    marca99(TpNF);
    marca99(LblTpNF);
    LblDtEmissao = core::CriaRotulo(dados, "LblDtEmissao", "Dt Emissão");
    DtEmissao = CriaEdicao(dados, "DtEmissao");
    marca99(DtEmissao);
    marca99(LblDtEmissao);
    linha(LblTpNF, TpNF, LblDtEmissao, DtEmissao);
    raiz->addWidget(dados);

    auto* valores = new QWidget(this);
    // The layout attaches itself to valores; campoValor fetches it through layout(), so it must
    // exist before the first call.
    new QGridLayout(valores);
    TBaseICMS = campoValor(valores, "TBaseICMS", "Base ICMS", 0, 0);
    TValorICMS = campoValor(valores, "TValorICMS", "Valor ICMS", 0, 1);
    TBaseICMSST = campoValor(valores, "TBaseICMSST", "Base ICMS ST", 0, 2);
    TValorICMSST = campoValor(valores, "TValorICMSST", "Vl ICMS ST", 0, 3);
    TFrete = campoValor(valores, "TFrete", "Valor Frete", 1, 0);
    TSeguro = campoValor(valores, "TSeguro", "Seguro", 1, 1);
    TValorIPI = campoValor(valores, "TValorIPI", "Valor IPI", 1, 2);
    TAcess = campoValor(valores, "TAcess", "Desp. Acess.", 1, 3);
    ValorProdNF = campoValor(valores, "ValorProdNF", "Valor Prod", 2, 0);
    DescontoNF = campoValor(valores, "DescontoNF", "Desconto", 2, 1);
    ValorNF = campoValor(valores, "ValorNF", "Valor Nota", 2, 2);
    auto* gv = static_cast<QGridLayout*>(valores->layout());
    LblMoeda = core::CriaRotulo(valores, "LblMoeda", "Moeda");
    MoedaNF = new QComboBox(valores);
    MoedaNF->setObjectName(QStringLiteral("MoedaNF"));
    marca99(MoedaNF);
    marca99(LblMoeda);
    // The amounts fill logical rows 0 to 2, which are grid rows 0 to 5, so currency and rate start
    // at grid row 6.
    gv->addWidget(LblMoeda, 6, 0);
    gv->addWidget(MoedaNF, 7, 0);
    gv->addWidget(core::CriaRotulo(valores, "LblCambio", "Câmbio"), 6, 1);
    CambioNF = new QLineEdit(QStringLiteral("1.000000"), valores);
    CambioNF->setObjectName(QStringLiteral("CambioNF"));
    // Starts locked at 1, the rate of the real; MoedaNFChange opens it for another currency. It is
    // not tagged, so HabilitaCampos does not unlock it.
    CambioNF->setEnabled(false);
    gv->addWidget(CambioNF, 7, 1);
    raiz->addWidget(valores);

    auto* anteriores = new QWidget(this);
    auto* ga = new QGridLayout(anteriores);
    LbLNFDevSimb = core::CriaRotulo(anteriores, "LbLNFDevSimb", "Dev Simb Consignação:");
    LblNFDev = core::CriaRotulo(anteriores, "LblNFDev", "NF:");
    NFDevSimb = new QLineEdit(anteriores);
    NFDevSimb->setObjectName(QStringLiteral("NFDevSimb"));
    NFDevSimb->setMaxLength(9);
    NFDevSimb->setToolTip(u8c("Digite o Número da NF Simbólica de Consignação"));
    LblPedDev = core::CriaRotulo(anteriores, "LblPedDev", "Pedido:");
    PedDevSimb = new QLineEdit(anteriores);
    PedDevSimb->setObjectName(QStringLiteral("PedDevSimb"));
    PedDevSimb->setToolTip(u8c("Digite nr do Pedido da Dev Simbólica de Consignação"));
    BxDevSimbPendentes = new QCheckBox(QStringLiteral("Todas"), anteriores);
    BxDevSimbPendentes->setObjectName(QStringLiteral("BxDevSimbPendentes"));
    BxDevSimbPendentes->setToolTip(u8c("Todas as Consignações simbólicas pendentes"));
    lblDtLimite = core::CriaRotulo(anteriores, "lblDtLimite", "Dt Início");
    DtLimite = new QLineEdit(anteriores);
    DtLimite->setObjectName(QStringLiteral("DtLimite"));
    DtLimite->setToolTip(QStringLiteral("Digite a Data Limite do filtro"));
    ga->addWidget(LbLNFDevSimb, 0, 0);
    ga->addWidget(LblNFDev, 0, 1);
    ga->addWidget(NFDevSimb, 0, 2);
    ga->addWidget(LblPedDev, 0, 3);
    ga->addWidget(PedDevSimb, 0, 4);
    ga->addWidget(BxDevSimbPendentes, 0, 5);
    ga->addWidget(lblDtLimite, 1, 0);
    ga->addWidget(DtLimite, 1, 2);
    // Hidden from the start. ChecaCF takes a hidden NFDevSimb to mean that a deposit return has no
    // exit note to look for.
    for (QWidget* w : std::initializer_list<QWidget*>{LbLNFDevSimb, LblNFDev, NFDevSimb, LblPedDev, PedDevSimb,
                                                      BxDevSimbPendentes, lblDtLimite, DtLimite})
        w->hide();
    raiz->addWidget(anteriores);

    raiz->addWidget(CriaBotoesConfirmacao(this, BtnOK, BtnCancelar));

    // The bound is the number of captions given to TpCompra; an added option needs it raised, or
    // its click goes unheard.
    for (int i = 0; i < 4; ++i)
        Liga(TpCompra->botao(i), [this] { TpCompraClick(); });
    for (int i = 0; i < 3; ++i)
        Liga(TpUtilizacao->botao(i), [this] { TpUtilizacaoClick(); });
    // The activated signal fires for the user's choices only, so the index set in formShow does
    // not run MoedaNFChange.
    connect(MoedaNF, qOverload<int>(&QComboBox::activated), this, [this](int) { MoedaNFChange(); });
    // These are the amounts that enter CalcValorNF. The ICMS bases and values are not part of the
    // total, so leaving them recalculates nothing.
    for (QLineEdit* e : {ValorProdNF, DescontoNF, TFrete, TSeguro, TValorIPI, TAcess})
        connect(e, &QLineEdit::editingFinished, this, [this] { ValorProdNFExit(); });
    Liga(BxDevSimbPendentes, [this] { BxDevSimbPendentesClick(); });
    Liga(BtnForn, [this] { BtnFornClick(); });
    // textEdited, unlike textChanged, ignores setText. poeParte writes DBForn itself, and with
    // textChanged a choice in the registry would start the lookup a second time.
    connect(DBForn, &QLineEdit::textEdited, this, [this](const QString&) { DbFornChange(); });
    Liga(BtnArqXML, [this] { BtnArqXMLClick(); });
    ChaveNFe->installEventFilter(this);
    connect(ChaveNFe, &QLineEdit::editingFinished, this, [this] {
        // Leaving for the Cancel button checks nothing.
        if (focusWidget() != BtnCancelar)
            ChaveNFeExit();
    });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnCancelar, [this] { setModalResult(ui::mrCancel); });
}

// Sets the defaults that depend on the running operation. Operations whose name starts with "Ret"
// share the code A; the others take theirs from codigoOperacao.
void TFrmCabNF::FormCreate()
{
    const QString& op = core::contexto().Op;
    vOP = op.startsWith(QLatin1String("Ret")) ? QStringLiteral("A") : core::codigoOperacao(op);
    TpCompra->setVisible(op == QLatin1String("Compra"));
    XMLOK = false;
    XMLImportado = false;
    PoeData(DtEmissao, core::principal().fDataHoraServidor->pegaData());
    // The currencies of the lookup, the real first.
    MoedaNF->clear();
    if (core::DM) {
        db::Query& m = core::DM->Moedas;
        if (!m.active())
            m.open();
        for (m.first(); !m.eof(); m.next()) {
            const QString codigo = m[QStringLiteral("CODIGO")].asString().trimmed();
            MoedaNF->addItem(codigo, codigo);
            MoedaNF->setItemData(MoedaNF->count() - 1, m[QStringLiteral("NOME")].asString(), Qt::ToolTipRole);
        }
    }
    // R$ is added only when the lookup did not bring it or core::DM is null, so that findText in
    // formShow has an entry to find.
    if (MoedaNF->findText(QStringLiteral("R$")) < 0)
        MoedaNF->insertItem(0, QStringLiteral("R$"), QStringLiteral("R$"));
}

// Applies the adjustments in list order, so a later one for the same property wins. An empty
// component name means the form itself; a name that matches no child is skipped.
void TFrmCabNF::AplicaPreset(const core::PresetTela& preset)
{
    for (const core::Ajuste& a : preset.ajustes) {
        QWidget* w = a.componente.isEmpty() ? this : findChild<QWidget*>(a.componente);
        if (!w)
            continue;
        // The order of these tests counts: a Date aimed at something other than a QLineEdit fails
        // here and goes on, in the end to AplicaAjusteComponente.
        if (a.propriedade == QLatin1String("Enabled"))
            w->setEnabled(a.valor.toBool());
        else if (a.propriedade == QLatin1String("Date") && qobject_cast<QLineEdit*>(w))
            PoeData(static_cast<QLineEdit*>(w), a.valor.toDate());
        else if (a.propriedade == QLatin1String("Font.Color")) {
            QPalette p = w->palette();
            p.setColor(QPalette::WindowText, a.valor.value<QColor>());
            w->setPalette(p);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && a.propriedade == QLatin1String("Caption"))
            b->setText(a.valor.toString());
        else if (a.componente.isEmpty() && a.propriedade == QLatin1String("Caption"))
            setWindowTitle(a.valor.toString());
        else
            core::AplicaAjusteComponente(*this, a);
    }
    // A fixed party (the deposit) is read as if it had been typed.
    if (!DBForn->text().trimmed().isEmpty())
        DbFornChange();
}

void TFrmCabNF::formShow()
{
    vChaveAnt.clear();
    Bib::EditaAxLkp();
    // Each test guards the next: no data module, a closed AxLkp or one without MOEDA leaves the
    // lookup as it is, and only the combo is set.
    if (core::DM && core::DM->AxLkp.active() && core::DM->AxLkp.findField(QStringLiteral("MOEDA")))
        core::DM->AxLkp[QStringLiteral("MOEDA")] = QStringLiteral("R$");
    MoedaNF->setCurrentIndex(MoedaNF->findText(QStringLiteral("R$")));
}

void TFrmCabNF::formClose()
{
    if (core::DM && core::DM->AuxPed.active())
        core::DM->AuxPed.createDataSet();
}

// For a voucher (index 1) the invoice number, series, file and key are locked; another choice
// unlocks all five. SelCliforn looks at the state of NumNF to decide where the focus goes.
void TFrmCabNF::TpCompraClick()
{
    const bool vale = TpCompra->currentIndex() == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{NumNF, Serie, ArqXML, BtnArqXML, ChaveNFe})
        w->setEnabled(!vale);
}

void TFrmCabNF::TpUtilizacaoClick()
{
    static const char* const titulos[] = {"Entrada de Produtos", "Compra de Material de Consumo", "Compra de Imobilizado"};
    const int i = TpUtilizacao->currentIndex();
    // The guard keeps index -1, no option chosen, and an option added without a title from reading
    // outside titulos.
    if (i >= 0 && i < 3)
        LblProcesso->setText(u8c(titulos[i]));
}

// A code beginning with R counts as the real. For another currency the rate stays as it was, now
// open for the user to change.
void TFrmCabNF::MoedaNFChange()
{
    if (MoedaNF->currentText().startsWith(QLatin1Char('R'))) {
        CambioNF->setText(QStringLiteral("1.000000"));
        CambioNF->setEnabled(false);
    } else {
        CambioNF->setEnabled(true);
    }
}

void TFrmCabNF::ValorProdNFExit()
{
    CalcValorNF();
}

// CalculaValorNF takes the amounts by position, so a swapped pair would still compile and give
// another total. The result is written with two decimals and a point: 1234.5 becomes "1234.50".
void TFrmCabNF::CalcValorNF()
{
    ValorNF->setText(QString::number(CalculaValorNF(ValorDoCampo(ValorProdNF), ValorDoCampo(DescontoNF),
                                                    ValorDoCampo(TFrete), ValorDoCampo(TValorIPI),
                                                    ValorDoCampo(TAcess), ValorDoCampo(TSeguro)),
                                     'f', 2));
}

// The numbers are cleared because ChecaCF tests a typed note or order before this box, and a
// leftover number would win over it.
void TFrmCabNF::BxDevSimbPendentesClick()
{
    const bool todas = BxDevSimbPendentes->isChecked();
    if (todas) {
        NFDevSimb->clear();
        PedDevSimb->clear();
    }
    NFDevSimb->setEnabled(!todas);
    PedDevSimb->setEnabled(!todas);
}

// Overrides what TpCompraClick locked: passing true enables NumNF, Serie and ChaveNFe even for a
// voucher. ArqXML and CambioNF are not tagged and keep their state.
void TFrmCabNF::HabilitaCampos(bool habilita)
{
    for (QWidget* w : tag99_)
        w->setEnabled(habilita);
}

void TFrmCabNF::BtnFornClick()
{
    SelCliforn(QStringLiteral("Normal"));
}

// Sets the party and what follows from it. The row stays open in DM->CF, where later steps such as
// cnpjDaParte read it. A branch counts as a legal person and a taxpayer even when its row is not
// found.
void TFrmCabNF::poeParte(const QString& codigo, const QString& nome, const QString& tipo)
{
    DBForn->setText(codigo);
    LblForn->setText(nome);
    vTipo = tipo;
    // The party row by the taxpayer rule; a branch is always a taxpayer.
    if (Bib::AbreCliforn(tipo, codigo)) {
        db::Query& cf = core::DM->CF;
        vUF = cf[QStringLiteral("ESTADO")].asString().trimmed();
        vFJ = tipo == QLatin1String("X") ? QStringLiteral("J") : cf[QStringLiteral("FJ")].asString().trimmed();
        Contribuinte = ContribuinteICMS(tipo, vFJ, cf[QStringLiteral("INSCR")].asString());
        if (tipo == QLatin1String("F"))
            SimplesNacional = cf[QStringLiteral("SIMPLES")].asBoolean();
        if (LblForn->text().isEmpty())
            LblForn->setText(cf[QStringLiteral("NOME")].asString());
    } else if (tipo == QLatin1String("X")) {
        vFJ = QStringLiteral("J");
        Contribuinte = true;
    }
}

// Gives an empty string when no party row is open; otherwise the CGC field passed through
// SoNumeros.
QString TFrmCabNF::cnpjDaParte() const
{
    if (!core::DM || !core::DM->CF.active() || core::DM->CF.isEmpty())
        return QString();
    return Bib::SoNumeros(core::DM->CF[QStringLiteral("CGC")].asString());
}

// Returns true only when a party was set. When the user leaves the registry without a choice, or
// picks the logged-in branch, the fields stay as they were.
bool TFrmCabNF::SelCliforn(const QString& modo)
{
    const QString titulo = Lbltit->text();
    core::PresetTela p;
    QString tipo;
    if (titulo == QLatin1String("Filial")) {
        p.tela = QStringLiteral("TFrmFilial");
        tipo = QStringLiteral("X");
    } else if (titulo == QLatin1String("Cliente")) {
        p.tela = QStringLiteral("TFrmCliforn");
        p.ajustes.push_back({QString(), QStringLiteral("AbIncluir"), true});
        tipo = QStringLiteral("C");
    } else {
        p.tela = QStringLiteral("TFrmForn");
        p.ajustes.push_back({QString(), QStringLiteral("AbIncluir"), true});
        tipo = QStringLiteral("F");
        const nfe::TNFe* n = documento();
        // documento() is null when no XML is loaded; the registry then opens without issuer data
        // even in XML mode.
        if (modo == QLatin1String("XML") && n) {
            const auto& e = n->Emit;
            const auto& end = e.EnderEmit;
            // The CEP is held as a number and so has lost its leading zeros; it is padded back to
            // eight digits, 1310100 becoming 01310100.
            const std::pair<const char*, QString> emissor[] = {
                {"xRazSocial", e.xNome.toUpper()},
                {"xEnd", end.xLgr.toUpper()},
                {"xNum", end.nro},
                {"xCompl", end.xCpl.toUpper()},
                {"xBairro", end.xBairro.toUpper()},
                {"xCEP", QString::number(end.CEP).rightJustified(8, QLatin1Char('0'))},
                {"xUF", end.UF},
                {"xCidade", end.xMun.toUpper()},
                {"xTel", end.fone},
                {"xCNPJ", e.CNPJCPF},
                {"xIE", e.IE},
            };
            for (const auto& [nome, valor] : emissor)
                p.ajustes.push_back({QString(), QString::fromLatin1(nome), valor});
            p.ajustes.push_back({QString(), QStringLiteral("xCodMun"), end.cMun});
        }
    }
    const QVariantMap escolhido = core::escolheEmTela(p, this, QStringLiteral("BtnFornClick"));
    const QString codigo = escolhido.value(QStringLiteral("CODIGO")).toString().trimmed();
    // The branch list leaves out the logged-in branch.
    if (codigo.isEmpty() || (tipo == QLatin1String("X") && codigo == core::principal().vFilial))
        return false;
    poeParte(codigo, escolhido.value(QStringLiteral("NOME")).toString(), tipo);
    // NumNF is locked for a voucher and a disabled field cannot take the focus, so the date gets
    // it.
    if (NumNF->isEnabled())
        NumNF->setFocus();
    else
        DtEmissao->setFocus();
    return true;
}

// Runs on each edit of the code. The title maps to the party type exactly as in SelCliforn, and
// the two must change together.
void TFrmCabNF::DbFornChange()
{
    const QString codigo = DBForn->text().trimmed();
    const QString titulo = Lbltit->text();
    const QString tipo = titulo == QLatin1String("Filial")    ? QStringLiteral("X")
                         : titulo == QLatin1String("Cliente") ? QStringLiteral("C")
                                                              : QStringLiteral("F");
    // Customer and supplier codes shorter than six characters start no lookup: 12345 stops here,
    // 123456 goes on. Branch codes are looked up at any length.
    if (codigo.size() < 6 && tipo != QLatin1String("X"))
        return;
    vTipo = tipo;
    if (Bib::AbreCliforn(tipo, codigo)) {
        LblForn->clear();
        // A typed code sets the party's fields like a choice in the registry.
        poeParte(codigo, core::DM->CF[QStringLiteral("NOME")].asString(), tipo);
    } else {
        // The empty name is how ChecaCF knows that the party is not registered and refuses it.
        LblForn->clear();
    }
}

} // namespace nvx::invoicing

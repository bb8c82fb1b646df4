/*
 * Edits the boleto settings through the data module's SetBol dataset. Most controls are bound to a
 * column by VinculaCampo or CampoRotulado and follow the row through the base class. Three combos
 * are handled by hand: DBTipoImp writes to the row as soon as it changes, while CBProtesto and
 * CBDias are loaded by mostraCombos and written back in Confirmar. TabelaMudou keeps the enabled
 * state of these controls in step with the dataset, and montado_ holds it back until the
 * constructor has created them.
 */
#include "receivables/tfrmsetbol.h"
#include "receivables/configboleto.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/forms/vinculocoluna.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "parties/fichaparte.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/report/printers.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVariantMap>

namespace nvx::receivables {

using nvx::core::DM;
using nvx::parties::CampoRotulado;
using nvx::parties::ComRotulo;

namespace {

// Builds a combo whose items carry a stored value beside the text shown; the texts pass through u8
// because some have accents.
QComboBox* lista(QWidget* pai, const char* nome, std::initializer_list<std::pair<const char*, QVariant>> itens)
{
    auto* cb = new QComboBox(pai);
    cb->setObjectName(QString::fromLatin1(nome));
    for (const auto& [texto, valor] : itens)
        cb->addItem(u8(texto), valor);
    return cb;
}

// A number box that accepts 0 up to maximo, so negative rates and sequences cannot be typed.
QDoubleSpinBox* numero(QWidget* pai, const char* nome, int decimais, double maximo)
{
    auto* s = new QDoubleSpinBox(pai);
    s->setObjectName(QString::fromLatin1(nome));
    s->setDecimals(decimais);
    s->setRange(0, maximo);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return s;
}

// The whole-number counterpart of numero, limited to 0 to 999999.
QSpinBox* inteiro(QWidget* pai, const char* nome)
{
    auto* s = new QSpinBox(pai);
    s->setObjectName(QString::fromLatin1(nome));
    s->setRange(0, 999999);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return s;
}

} // namespace

TFrmSetBol::TFrmSetBol(QWidget* parent) : TFrmManPageControl(&DM->SetBol, parent)
{
    setObjectName(QStringLiteral("FrmSetBol"));
    setWindowTitle(u8("Configuração Boletos"));
    resize(640, 440);
    // SetBol belongs to the data module and may already be open from elsewhere, so it is opened
    // only when needed.
    if (!DM->SetBol.active())
        DM->SetBol.open();
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("AGENCIA"), QStringLiteral("CONTA")},
                         {u8("Código"), QStringLiteral("Nome"), u8("Agência"), QStringLiteral("Conta")});

    QWidget* f = TbsFicha;
    DBCodigo = CampoRotulado(*this, f, "DBCodigo", "CODIGO", 16, 40, "Cód/Carteira", 80);
    CampoRotulado(*this, f, "DBNome", "NOME", 104, 40, "Banco", 240);
    CampoRotulado(*this, f, "DBLocalPg", "LOCALPG", 16, 82, "Local Pagto:", 480);
    CampoRotulado(*this, f, "DBAgencia", "AGENCIA", 16, 124, "Agência:", 80);
    CampoRotulado(*this, f, "DBConta", "CONTA", 104, 124, "Conta", 100);
    VinculaCampo(ComRotulo(f, 212, 124, "Multa %", numero(f, "DBMulta", 2, 100), 70), QStringLiteral("MULTA"));
    VinculaCampo(ComRotulo(f, 290, 124, "Juros/Mora %", numero(f, "DBJuros", 4, 100), 80), QStringLiteral("JUROS"));
    CampoRotulado(*this, f, "DBConvenio", "CONVENIO", 378, 124, "Conv/Ced:", 90);
    CampoRotulado(*this, f, "DBCarteira", "CARTEIRA", 476, 124, "Cart:", 50);
    CampoRotulado(*this, f, "DBVariacao", "VARIACAO", 534, 124, "Var/Compl", 60);
    VinculaCampo(ComRotulo(f, 16, 166, "Av/Protesto:", inteiro(f, "DBDiasProt"), 80), QStringLiteral("DIASPROT"));
    // Neither this combo nor CBDias is bound to a column. mostraCombos and Confirmar work with
    // their positions, so the order of the items matters: 1 is "Protestar" here, and 0 is "Dias
    // corridos" in CBDias.
    CBProtesto = lista(f, "CBProtesto", {{"Avisar", false}, {"Protestar", true}});
    CBProtesto->setGeometry(104, 182, 100, 22);
    CBDias = lista(f, "CBDias", {{"Dias corridos", QStringLiteral("C")}, {"Dias úteis", QStringLiteral("U")}});
    CBDias->setGeometry(212, 182, 120, 22);
    // The last boleto number uses a decimal box without decimals because its limit of 1e12 does
    // not fit the int of a QSpinBox.
    VinculaCampo(ComRotulo(f, 340, 166, "Ult Boleto", numero(f, "DBSeq", 0, 1e12), 110), QStringLiteral("SEQ"));
    VinculaCampo(ComRotulo(f, 458, 166, "Ult Arquivo", inteiro(f, "DBUltArq"), 80), QStringLiteral("ULTARQ"));
    DBTipoImp = lista(f, "DBTipoImp", {{"DeskJet/Laser", QStringLiteral("L")}, {"Banco", QStringLiteral("B")}});
    ComRotulo(f, 16, 208, "Impressão:", DBTipoImp, 120);
    // Stays empty until formShow lists the printers.
    DBImpBol = new QComboBox(f);
    DBImpBol->setObjectName(QStringLiteral("DBImpBol"));
    ComRotulo(f, 144, 208, "Impressora:", DBImpBol, 300);
    VinculaCampo(DBImpBol, QStringLiteral("IMPBOL"));
    DBCobReg = new QCheckBox(u8("Cobrança Registrada"), f);
    DBCobReg->setObjectName(QStringLiteral("DBCobReg"));
    DBCobReg->setGeometry(452, 224, 160, 22);
    VinculaCampo(DBCobReg, QStringLiteral("COB_REG"));
    DBBenef = CampoRotulado(*this, f, "DBBenef", "BENEF", 16, 250, "Beneficiário:", 70);
    BtnBenef = nvx::core::CriaBotao(f, "BtnBenef", "&B", 0, "Selecione o beneficiário somente quando não for a próxima empresa.");
    BtnBenef->setGeometry(90, 266, 24, 22);
    LblBenef = nvx::core::CriaRotulo(f, "LblBenef", "", QRect(122, 269, 360, 16));

    // textChanged also fires when code sets the text, so the name follows both typing and a code
    // loaded from a row.
    connect(DBBenef, &QLineEdit::textChanged, this, [this] { nvx::core::Protegido([this] { DBBenefChange(); }); });
    Liga(BtnBenef, [this] { BtnBenefClick(); });
    // The print kind chosen goes into the row being edited.
    connect(DBTipoImp, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (montado_ && i >= 0 && Tabela()->editing())
            (*Tabela())[QStringLiteral("TIPOIMP")] = DBTipoImp->itemData(i);
    });
    // From here TabelaMudou may touch the combos and the button. The call that follows gives them
    // the state of the current row, which earlier notifications had skipped.
    montado_ = true;
    TabelaMudou(nvx::db::DataSetChange::StateChanged);
}

TFrmSetBol::~TFrmSetBol() = default;

void TFrmSetBol::formShow()
{
    // The printers are listed again at each showing. Clearing the combo loses its selection, so
    // CarregaCampos runs last to show the row's IMPBOL against the new list.
    DBImpBol->clear();
    DBImpBol->addItems(nvx::report::installedPrinters());
    TFrmManPageControl::formShow();
    CarregaCampos();
}

void TFrmSetBol::TabelaMudou(nvx::db::DataSetChange mudanca)
{
    TFrmManPageControl::TabelaMudou(mudanca);
    if (!montado_)
        return;
    const bool editando = Tabela()->editing();
    // DBTipoImp has no binding of its own, so the row's value is put into it here at each change.
    nvx::core::MostraValor({QStringLiteral("TIPOIMP"), DBTipoImp, nvx::core::TipoVinculo::Lista},
                           nvx::core::ValorDaColuna(*Tabela(), QStringLiteral("TIPOIMP")));
    // These controls are outside the column bindings, so they are opened for input only while the
    // row is being edited.
    for (QWidget* w : {static_cast<QWidget*>(DBTipoImp), static_cast<QWidget*>(CBProtesto),
                       static_cast<QWidget*>(CBDias), static_cast<QWidget*>(BtnBenef)})
        w->setEnabled(editando);
}

void TFrmSetBol::mostraCombos()
{
    const QVariant tdias = nvx::core::ValorDaColuna(*Tabela(), QStringLiteral("TDIAS"));
    CBDias->setCurrentIndex(tdias.toString() == QLatin1String("C") ? 0 : 1);
    const QVariant protestar = nvx::core::ValorDaColuna(*Tabela(), QStringLiteral("PROTESTAR"));
    // A null PROTESTAR is tested before the conversion and counts as "Avisar"; in the same way a
    // null TDIAS is not "C" and selects "Dias úteis".
    CBProtesto->setCurrentIndex(!protestar.isNull() && nvx::db::Field::toBool(protestar) ? 1 : 0);
}

// A new row starts with "Dias corridos" and "Avisar". mostraCombos is not used here, since an
// empty TDIAS would select "Dias úteis".
void TFrmSetBol::Incluir()
{
    TFrmManPageControl::Incluir();
    CBDias->setCurrentIndex(0);
    CBProtesto->setCurrentIndex(0);
}

// The combos are loaded after the base class has acted, so they show the row it leaves current.
void TFrmSetBol::Alterar()
{
    TFrmManPageControl::Alterar();
    mostraCombos();
}

void TFrmSetBol::Visualizar()
{
    TFrmManPageControl::Visualizar();
    mostraCombos();
}

// Checks the row before changing it: an invalid code, agency or account gives a warning and
// returns with the row still in edit and nothing posted. The branch and the two unbound combos are
// written just before the base class posts, as they would otherwise not reach the row. When the
// row is not in edit, the call goes straight to the base class.
void TFrmSetBol::Confirmar()
{
    nvx::db::DataSet& t = *Tabela();
    if (t.editing()) {
        const QString invalida = ConfigBoletoInvalida(t[QStringLiteral("CODIGO")].asString(), t[QStringLiteral("AGENCIA")].asString(),
                                                      t[QStringLiteral("CONTA")].asString());
        if (!invalida.isEmpty()) {
            nvx::ui::warning(invalida, QStringLiteral("Atenção!!!"));
            return;
        }
        t[QStringLiteral("FILIAL")] = nvx::core::principal().vFilial;
        t[QStringLiteral("PROTESTAR")] = CBProtesto->currentIndex() == 1;
        t[QStringLiteral("TDIAS")] = CBDias->currentIndex() == 0 ? QStringLiteral("C") : QStringLiteral("U");
    }
    TFrmManPageControl::Confirmar();
}

// Does nothing unless the row is in edit, because the chosen code is written to the dataset and
// not just to the box.
void TFrmSetBol::BtnBenefClick()
{
    if (!Tabela()->editing())
        return;
    const QVariantMap escolhido = nvx::core::escolheEmTela(
        {QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), false}}}, this,
        QStringLiteral("BtnBenefClick"));
    // An empty result means that nothing was chosen, so the present beneficiary stays.
    if (escolhido.isEmpty())
        return;
    (*Tabela())[QStringLiteral("BENEF")] = escolhido.value(QStringLiteral("CODIGO")).toString();
    // Brings the new code from the row into DBBenef; the text change then makes DBBenefChange show
    // the name.
    CarregaCampos();
    DBBenef->setFocus();
}

void TFrmSetBol::DBBenefChange()
{
    const QString codigo = DBBenef->text();
    // The length is tested first, so a partly typed code causes no search. After a successful
    // search the name is read from DM->Fornec, the data module's shared supplier dataset.
    if (codigo.size() == 6 && Bib::AchaFornecedor(codigo))
        LblBenef->setText(DM->Fornec[QStringLiteral("NOME")].asString());
    else
        LblBenef->clear();
}

} // namespace nvx::receivables

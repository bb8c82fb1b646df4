/*
 * Maintains suppliers over the shared DM->Fornec dataset: search, record page, saving, deletion
 * and bulk updates of their products. The verbs put the row in editing through the base form;
 * methods such as mostraPainel, mostraFator and mostraCidade then fill the controls that are not
 * bound directly to a column. Confirmar gathers payment terms and factor back into the row and
 * saves it with its addresses and contacts in one transaction. carregando_ marks loading, so that
 * control signals are not taken for user input. When emissor() holds, the form completes a
 * supplier from the x-prefixed fields and selects it after saving.
 */
#include "parties/tfrmforn.h"
#include "parties/constantesparte.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "parties/cidadesparte.h"
#include "parties/codigoparte.h"
#include "parties/condpg.h"
#include "parties/enderecocep.h"
#include "parties/entregascontatos.h"
#include "parties/fichaparte.h"
#include "parties/exclusaoparte.h"
#include "parties/gravaparte.h"
#include "parties/tfrmpaises.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <cmath>

namespace nvx::parties {

using nvx::core::DM;
using nvx::u8;

namespace {

// The supplier's kind: stored in TIPO and passed to the shared helpers that number, save, check
// and delete parties.
const QString kF = QStringLiteral("F");

// Trimmed so that comparisons with exact values such as "N" or kEX, and tests for an empty code,
// are not upset by padding blanks.
QString campoTexto(const char* c)
{
    return DM->Fornec[QString::fromLatin1(c)].asString().trimmed();
}

// The factor kept in DDD as typed ("1,50" or "1.50"); 0 when empty.
double fatorGuardado(const QString& ddd)
{
    QString t = ddd.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// The factor and discounts enter the product statements with two decimals.
double duasCasas(double v)
{
    // Scales, rounds to a whole number and scales back: 1.237 becomes 123.7, then 124, then 1.24.
    return std::round(v * 100.0) / 100.0;
}

// Pairs a column with the values behind a combo box, one for each item in the same order. An empty
// value stands for null in the column.
struct Opcao {
    const char* campo;
    QStringList valores;
};

} // namespace

// The order of construction matters: the satellite pages take DBCod, and the option list takes
// combo boxes that are created by the page builders. montado_ is set last, so that mostraOpcoes
// does nothing while controls it uses are still missing.
TFrmForn::TFrmForn(QWidget* parent) : TFrmManPageControl(&DM->Fornec, parent)
{
    nvx::core::Ampulheta ampulheta;
    setObjectName(QStringLiteral("FrmForn"));
    setWindowTitle(QStringLiteral("Cadastro de Fornecedores"));
    setToolTip(QStringLiteral("Cadastro de Editoras"));
    edita_ = nvx::core::DireitoUsuario("EDITAFOR");

    // The columns of the record page need the row's fields: no supplier until searched.
    if (!DM->Fornec.active())
        Bib::AchaFornecedor(QString());
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("TELCOM"),
                          QStringLiteral("DESCCLI")},
                         {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Telefone"),
                          QStringLiteral("Desc%")});
    TipoPesq = new QComboBox(Painel);
    TipoPesq->setObjectName(QStringLiteral("TipoPesq"));
    TipoPesq->addItems({QStringLiteral("Cod/Nome"), QStringLiteral("CNPJ/CPF"), QStringLiteral("Raz Social")});
    TipoPesq->setGeometry(300, 58, 100, 24);
    BtnFiltrar = nvx::core::CriaBotao(Painel, "BtnFiltrar", "Fil&trar", 0, "Filtrar utilizando o texto digitado");
    BtnFiltrar->setGeometry(406, 58, 75, 24);
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });

    QWidget* f = TbsFicha;
    DBCod = CampoRotulado(*this, f, "DBCod", "CODIGO", 8, 40, "Código", 80);
    DBCod->setToolTip(u8("Digite o código"));
    // textEdited reports typing only, not setText, so loading a row or completing the code in
    // DBCodChange does not start this handler again.
    connect(DBCod, &QLineEdit::textEdited, this, [this] { DBCodChange(); });
    DBNome = CampoRotulado(*this, f, "DBNome", "NOME", 96, 40, "Nome", 330);
    CampoRotulado(*this, f, "DBShortN", "SHORTN", 434, 40, "Nome Curto:", 70);
    DBAtivo = new QComboBox(f);
    DBAtivo->setObjectName(QStringLiteral("DBAtivo"));
    DBAtivo->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    DBAtivo->setGeometry(512, 56, 80, 22);
    DBFJ = new QComboBox(f);
    DBFJ->setObjectName(QStringLiteral("DBFJ"));
    DBFJ->addItems({QStringLiteral("Física"), QStringLiteral("Jurídica")});
    DBFJ->setGeometry(600, 56, 90, 22);

    Dados = new QTabWidget(f);
    Dados->setObjectName(QStringLiteral("Dados"));
    Dados->setGeometry(8, 90, 860, 400);
    Dados->addTab(montaCadastro(), QStringLiteral("Dados Cadastrais"));
    Dados->addTab(montaCompras(), QStringLiteral("Compras"));
    // Needs DBCod to exist already. It supplies two of the tabs, Entrega and Contatos, and follows
    // the supplier's code from then on through Abre, Cancela and Fecha.
    satelites_ = std::make_unique<EntregasContatos>(this, DM->Fornec, DBCod, EntregasContatos::Fornecedor());
    Dados->addTab(satelites_->PaginaEntrega(), QStringLiteral("Entrega"));
    auto* obs = new QPlainTextEdit;
    obs->setObjectName(QStringLiteral("DBObs"));
    VinculaCampo(obs, QStringLiteral("OBS"));
    Dados->addTab(obs, QStringLiteral("Observações"));
    Dados->addTab(satelites_->PaginaContatos(), QStringLiteral("Contatos"));

    // The combo boxes that stand for codes of a column.
    const std::vector<std::pair<QComboBox*, Opcao>> opcoes = {
        {DBAtivo, {"ATIVO", {QStringLiteral("S"), QStringLiteral("N")}}},
        {DBFJ, {"FJ", {QStringLiteral("F"), QStringLiteral("J")}}},
        {DBArred, {"ARRED", {QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}}},
    };
    // The handler captures its own copy of the option, because the list is local to the
    // constructor. The index picks the value: item 2 of DBArred stores "1", while item 0 stores
    // null. Changes made by mostraOpcoes are skipped through carregando_.
    for (const auto& [combo, o] : opcoes)
        connect(combo, &QComboBox::currentIndexChanged, this, [this, o](int i) {
            if (carregando_ || !Tabela()->editing() || i < 0 || i >= o.valores.size())
                return;
            const QString v = o.valores.at(i);
            (*Tabela())[QString::fromLatin1(o.campo)] = v.isEmpty() ? QVariant() : QVariant(v);
        });
    EdtPesquisa->clear();
    montado_ = true;
}

TFrmForn::~TFrmForn() = default;

// The page is created without a parent; adding it to the Dados tab widget gives it one, which then
// owns it and its controls.
QWidget* TFrmForn::montaCadastro()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("Cadastro"));
    CampoRotulado(*this, p, "DBEndereco", "ENDERECO", 8, 4, "Endereço", 300);
    DBNum = CampoRotulado(*this, p, "DBNum", "NUM", 316, 4, "Número", 60);
    CampoRotulado(*this, p, "DBComplemento", "COMPLEMENTO", 384, 4, "Complemento", 160);
    CampoRotulado(*this, p, "DBBairro", "BAIRRO", 552, 4, "Bairro", 160);
    DBCEP = CampoRotulado(*this, p, "DBCEP", "CEP", 8, 46, "CEP", 70);
    connect(DBCEP, &QLineEdit::returnPressed, this, [this] { nvx::core::Protegido([this] { BtnCEPClick(); }); });
    BtnCEP = nvx::core::CriaBotao(p, "BtnCEP", "&C");
    BtnCEP->setGeometry(80, 62, 24, 22);
    Liga(BtnCEP, [this] { BtnCEPClick(); });
    DBESTADO = new QComboBox(p);
    DBESTADO->setObjectName(QStringLiteral("DBESTADO"));
    DBESTADO->addItems(EstadosParte());
    DBESTADO->setGeometry(108, 62, 52, 22);
    VinculaCampo(DBESTADO, QStringLiteral("ESTADO"));
    // Loading a row also changes the combo box. Without the carregando_ test, opening a supplier
    // for change would run DBESTADOChange and wipe its city.
    connect(DBESTADO, &QComboBox::currentTextChanged, this, [this] {
        if (!carregando_ && Tabela()->editing())
            DBESTADOChange();
    });
    saidaEstado_ = AoSair(DBESTADO, [this] { DBESTADOExit(); });
    // Not bound with VinculaCampo, because a choice fills two columns, the code from the item's
    // data and the name from its text. mostraCidade and carregaCidades bring the row's city back
    // into it.
    DBCidade = new QComboBox(p);
    DBCidade->setObjectName(QStringLiteral("DBCidade"));
    DBCidade->setGeometry(164, 62, 240, 22);
    connect(DBCidade, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (carregando_ || !Tabela()->editing() || i < 0)
            return;
        (*Tabela())[QStringLiteral("CODMUN")] = DBCidade->itemData(i);
        (*Tabela())[QStringLiteral("CIDADE")] = DBCidade->itemText(i);
    });
    // Shares the place of DBCidade and takes a freely typed city; mostraCidadeLivre shows one of
    // the two.
    DBNOMECIDADE = CampoRotulado(*this, p, "DBNOMECIDADE", "CIDADE", 164, 46, "Cidade", 240);
    DBNOMECIDADE->hide();
    DbPais = new QSpinBox(p);
    DbPais->setObjectName(QStringLiteral("DbPais"));
    DbPais->setRange(0, 99999);
    DbPais->setGeometry(412, 62, 70, 22);
    VinculaCampo(DbPais, QStringLiteral("PAIS"));
    auto* bPais = nvx::core::CriaBotao(p, "BtnPais", "&P");
    bPais->setGeometry(484, 62, 24, 22);
    Liga(bPais, [this] { BtnPaisClick(); });
    LblPais = nvx::core::CriaRotulo(p, "LblPais");
    LblPais->setGeometry(512, 64, 160, 16);
    DBCGC = CampoRotulado(*this, p, "DBCGC", "CGC", 8, 88, "CNPJ/CPF:", 140);
    CampoRotulado(*this, p, "DBINSCR", "INSCR", 156, 88, "RG/IE/Id. Estrang.:", 140);
    CampoRotulado(*this, p, "DBTelCom", "TELCOM", 304, 88, "Telefone 1", 110);
    CampoRotulado(*this, p, "DBTel2", "TEL2", 422, 88, "Telefone 2", 110);
    CampoRotulado(*this, p, "DBFax", "FAX", 540, 88, "Fax", 110);
    CampoRotulado(*this, p, "DBContato", "CONTATO", 8, 130, "Contato:", 200);
    CampoRotulado(*this, p, "DBEmail", "EMAIL", 216, 130, "E-mail:", 240);
    CampoRotulado(*this, p, "DBEmailNFe", "EMAILNFE", 464, 130, "E-mail NFe:", 240);
    CampoRotulado(*this, p, "DBRazSocial", "RAZSOCIAL", 8, 172, "Razão Social", 400);
    auto* descCli = new QDoubleSpinBox(p);
    descCli->setObjectName(QStringLiteral("DBDescCli"));
    descCli->setRange(0, 100);
    descCli->setGeometry(416, 188, 80, 22);
    VinculaCampo(descCli, QStringLiteral("DESCCLI"));
    core::CriaRotulo(p, "", "Desconto p/Revenda", QRect(416, 172, 120, 16));
    // Left unbound because DDD holds the factor as text with a decimal comma. mostraFator reads it
    // into the box and Confirmar writes it back.
    DBFator = new QDoubleSpinBox(p);
    DBFator->setObjectName(QStringLiteral("DBFator"));
    DBFator->setRange(0, 9999);
    DBFator->setDecimals(2);
    DBFator->setGeometry(8, 230, 80, 22);
    (new QLabel(QStringLiteral("Fator/MarkUp"), p))->setGeometry(8, 214, 80, 16);
    BtnFator = nvx::core::CriaBotao(p, "BtnFator", "&Aplicar Fator");
    BtnFator->setGeometry(96, 230, 100, 24);
    Liga(BtnFator, [this] { BtnFatorClick(); });
    // The items stand one position after their number of decimal places, as the blank entry comes
    // first: index 1 means 0 places, index 3 means 2.
    DBArred = new QComboBox(p);
    DBArred->setObjectName(QStringLiteral("DBArred"));
    DBArred->addItems({QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    DBArred->setGeometry(204, 230, 50, 22);
    (new QLabel(QStringLiteral("Casas Dec."), p))->setGeometry(204, 214, 80, 16);
    return p;
}

// The payment panel is not bound to a column: its radio buttons, four day counts and base are
// packed together into CONDPG. mostraPainel unpacks them and Confirmar packs them again.
QWidget* TFrmForn::montaCompras()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("Compras"));
    auto* painel = new QGroupBox(QStringLiteral("Condição de Pagamento"), p);
    painel->setGeometry(8, 4, 420, 100);
    // The two radio buttons exclude each other because they share the group box as parent.
    AVista = new QRadioButton(QStringLiteral("A Vista"), painel);
    AVista->setObjectName(QStringLiteral("AVista"));
    AVista->setGeometry(8, 20, 90, 20);
    AVista->setChecked(true);
    Parcelado = new QRadioButton(QStringLiteral("Parc/Faturado"), painel);
    Parcelado->setObjectName(QStringLiteral("Parcelado"));
    Parcelado->setGeometry(100, 20, 120, 20);
    for (int i = 0; i < 4; ++i) {
        Parc[i] = new QSpinBox(painel);
        Parc[i]->setObjectName(QStringLiteral("Parc") + QString::number(i + 1));
        Parc[i]->setRange(0, 999);
        Parc[i]->setGeometry(8 + 60 * i, 56, 50, 22);
    }
    // The index is converted to and from BaseVencimento, so the items must stay in the order of
    // its values.
    Fora = new QComboBox(painel);
    Fora->setObjectName(QStringLiteral("Fora"));
    Fora->addItems({QStringLiteral("Dias Corridos"), QStringLiteral("Fora Semana"), QStringLiteral("Fora Quinzena"),
                    QStringLiteral("Fora Mês")});
    Fora->setGeometry(250, 56, 140, 22);
    // Day counts mean nothing for cash payment, so they are disabled with it. The signal fires on
    // a change only, which is why mostraPainel also sets their enabled state itself.
    connect(AVista, &QRadioButton::toggled, this, [this](bool v) {
        for (QSpinBox* s : Parc)
            s->setEnabled(!v);
    });
    CampoRotulado(*this, p, "DBFPG", "FPG", 440, 4, "Tipo Pg", 60);
    // Builds a labelled number box bound to its column. The lower limit of 0 keeps negative
    // discounts and minimum amounts from being typed.
    const auto numero = [&](const char* nome, const char* campo, int x, const char* rotulo) {
        auto* s = new QDoubleSpinBox(p);
        s->setObjectName(QString::fromLatin1(nome));
        s->setRange(0, 1e9);
        s->setGeometry(x, 128, 90, 22);
        (new QLabel(QString::fromUtf8(rotulo), p))->setGeometry(x, 112, 90, 16);
        VinculaCampo(s, QString::fromLatin1(campo));
        return s;
    };
    DBDescN = numero("DBDescN", "DESCN", 8, "Desc Lv Nac");
    DBDescI = numero("DBDescI", "DESCI", 106, "Desc Lv Imp");
    numero("DBFatMin", "FATMIN", 204, "Fat Mínimo:");
    BtnDesc = nvx::core::CriaBotao(p, "BtnDesc", "&Aplicar Desconto");
    BtnDesc->setGeometry(302, 128, 120, 24);
    Liga(BtnDesc, [this] { BtnDescClick(); });
    DBDistrib = CampoRotulado(*this, p, "DBDistrib", "DISTRIB", 8, 160, "Distribuidor/Fornecedor:", 80);
    connect(DBDistrib, &QLineEdit::textEdited, this, [this] { DBDistribChange(); });
    BtnForn = nvx::core::CriaBotao(p, "BtnForn", "&F");
    BtnForn->setGeometry(92, 176, 24, 22);
    Liga(BtnForn, [this] { BtnFornClick(); });
    LblForn = nvx::core::CriaRotulo(p, "LblForn");
    LblForn->setGeometry(120, 178, 300, 16);
    auto* simples = new QCheckBox(QStringLiteral("Optante pelo SIMPLES NACIONAL"), p);
    simples->setObjectName(QStringLiteral("DBSimples"));
    simples->setGeometry(8, 210, 260, 20);
    VinculaCampo(simples, QStringLiteral("SIMPLES"));
    auto* ipi = new QCheckBox(QStringLiteral("Este fornecedor tem IPI em seus produtos."), p);
    ipi->setObjectName(QStringLiteral("DBIPI"));
    ipi->setGeometry(8, 234, 300, 20);
    VinculaCampo(ipi, QStringLiteral("IPI"));
    return p;
}

// ---------------------------------------------------------------- showing and closing

void TFrmForn::formShow()
{
    // The dataset belongs to the data module, so it may have been closed since the constructor
    // opened it.
    if (!DM->Fornec.active())
        Bib::AchaFornecedor(QString());
    SoVisualizacao(*this, edita_);
    TFrmManPageControl::formShow();
    AbreRegistro(*this, edita_, SoAlterar);
    // Comes after AbreRegistro so that nothing done while opening the record enables these
    // controls again. mostraOpcoes repeats the SoAlterar test for BtnDesc, since it runs at each
    // change of the table.
    if (SoAlterar)
        for (QWidget* w : {static_cast<QWidget*>(DBDescN), static_cast<QWidget*>(DBDescI),
                           static_cast<QWidget*>(BtnDesc)})
            w->setEnabled(false);
    // A supplier coming from an invoice starts directly as a new record; the user can still cancel
    // and pick a listed one instead.
    if (emissor())
        Incluir();
}

// The chosen code is read first, because cancelling and reloading would lose the current row. The
// dataset is then reduced to that supplier, or to none when nothing was selected, so the caller
// finds the choice there and not the whole search result.
void TFrmForn::formClose()
{
    nvx::db::Query& f = DM->Fornec;
    const QString codigo = Selecionado && f.active() && !f.isEmpty() ? campoTexto("CODIGO") : QString();
    if (f.editing())
        f.cancel();
    satelites_->Fecha();
    Bib::AchaFornecedor(codigo);
    TFrmManPageControl::formClose();
    DM->Municipios.close();
}

void TFrmForn::DefinirBotoes(bool AbIncluir)
{
    TFrmManPageControl::DefinirBotoes(AbIncluir);
    BtnSelecionar->move(86, BtnSelecionar->y());
    BtnCancelar2->move(167, BtnCancelar2->y());
}

// The base form reloads the bound controls here, hence the flag around it. carregando_ is a plain
// flag, not a counter, and mostraOpcoes ends by clearing it, so that call must come after the
// guarded part. satelites_ is tested because a notification may arrive while the form is still
// being built.
void TFrmForn::TabelaMudou(nvx::db::DataSetChange mudanca)
{
    carregando_ = true;
    TFrmManPageControl::TabelaMudou(mudanca);
    carregando_ = false;
    mostraOpcoes();
    if (satelites_)
        satelites_->MostraVerbos();
}

// Sets the controls whose index stands for a code, and enables what the table's state permits. A
// row being inserted counts as a row even in an empty dataset.
void TFrmForn::mostraOpcoes()
{
    if (!montado_)
        return;
    nvx::db::DataSet* t = Tabela();
    const bool linha = t->active() && (t->editing() || !t->isEmpty());
    carregando_ = true;
    const auto mostra = [&](QComboBox* c, const char* campo, const QStringList& valores) {
        const QString v = linha ? (*t)[QString::fromLatin1(campo)].asString().trimmed() : QString();
        // A value not in the list gives -1, which becomes 0, so the first item is shown. This
        // changes the display only, as carregando_ keeps the handler from writing it to the row.
        c->setCurrentIndex(std::max(0, int(valores.indexOf(v))));
        c->setEnabled(t->editing());
    };
    mostra(DBAtivo, "ATIVO", {QStringLiteral("S"), QStringLiteral("N")});
    mostra(DBFJ, "FJ", {QStringLiteral("F"), QStringLiteral("J")});
    const bool semCasas = !linha || (*t)[QStringLiteral("ARRED")].isNull();
    // Null shows the blank item; otherwise the index is the number of places plus one, held
    // between 0 and 3. So 2 gives index 3, and so does a stored 5.
    DBArred->setCurrentIndex(semCasas ? 0 : std::clamp(int((*t)[QStringLiteral("ARRED")].asInteger()) + 1, 0, 3));
    DBArred->setEnabled(t->editing());
    carregando_ = false;
    DBCod->setEnabled(t->state() == nvx::db::DataSetState::Insert);
    // The bulk product updates run only from a supplier opened for change.
    BtnFator->setEnabled(t->editing());
    BtnDesc->setEnabled(t->editing() && !SoAlterar);
    DBFator->setEnabled(t->editing());
}

// Called after code has written to fields, to bring the bound controls up to date. The flag keeps
// the state combo box from reacting as if the user had changed it.
void TFrmForn::mostraCampos()
{
    carregando_ = true;
    CarregaCampos();
    carregando_ = false;
    mostraOpcoes();
}

void TFrmForn::mostraCidadeLivre(bool exterior)
{
    DBNOMECIDADE->setVisible(exterior);
    DBCidade->setVisible(!exterior);
}

// Refills the list only and leaves the choice between list and typed name alone; with no current
// row it passes a null code.
void TFrmForn::carregaCidades()
{
    nvx::db::Query& f = DM->Fornec;
    PreencheCidades(DBCidade, f.active() && (f.editing() || !f.isEmpty()) ? f[QStringLiteral("CODMUN")].value() : QVariant());
}

// For kEX or a blank state the city columns are left as they are. For another state the old city
// no longer fits and is cleared first. If no municipality is found the state is blanked too, and
// mostraCampos shows this without re-entering here. The list is refilled in either case.
void TFrmForn::DBESTADOChange()
{
    nvx::db::Query& f = DM->Fornec;
    const QString uf = DBESTADO->currentText();
    mostraCidadeLivre(uf == kEX);
    if (uf == kEX || uf.isEmpty())
        return;
    f[QStringLiteral("CIDADE")] = QVariant();
    f[QStringLiteral("CODMUN")] = QVariant();
    if (!Bib::AchaMunicipio(uf, QString())) {
        nvx::ui::error(QStringLiteral("Digite um estado válido."), kAtencao);
        f[QStringLiteral("ESTADO")] = QString();
        mostraCampos();
    }
    carregaCidades();
}

bool TFrmForn::DBESTADOExit()
{
    return !DM->Fornec.editing() || EstadoCadastrado(DBESTADO);
}

// Goes by the state stored in the row, unlike DBESTADOChange, which goes by the text just chosen
// in the combo box.
void TFrmForn::mostraCidade()
{
    mostraCidadeLivre(campoTexto("ESTADO") == kEX);
    MostraCidadeParte(DM->Fornec, DBCidade);
}

// A CONDPG that cannot be decoded raises a warning, yet the panel is still filled with the
// condition returned, so no values of the supplier shown before remain.
void TFrmForn::mostraPainel()
{
    const PainelCONDPG p = DecodificaCONDPG(campoTexto("CONDPG"), QStringLiteral("fornecedor ") + campoTexto("CODIGO"));
    if (!p.erro.isEmpty())
        nvx::ui::warning(p.erro, kAtencao2);
    (p.condicao.aVista ? AVista : Parcelado)->setChecked(true);
    for (int i = 0; i < 4; ++i) {
        Parc[i]->setValue(p.condicao.dias[size_t(i)]);
        Parc[i]->setEnabled(!p.condicao.aVista);
    }
    Fora->setCurrentIndex(int(p.condicao.base));
}

void TFrmForn::mostraFator()
{
    DBFator->setValue(DM->Fornec.active() && !DM->Fornec.isEmpty() ? fatorGuardado(campoTexto("DDD")) : 0.0);
}

// One query object serves both lookups, so it is closed before its SQL is replaced. A blank code
// is not looked up, and a name is shown only when exactly one row matches; otherwise the label is
// emptied.
void TFrmForn::refazRotulos()
{
    nvx::db::Query q(&DM->connection());
    const auto nome = [&](const QString& sql, const QVariant& codigo) {
        if (codigo.isNull() || codigo.toString().trimmed().isEmpty())
            return QString();
        q.close();
        q.setSql(sql);
        q.setParam(QStringLiteral("c"), codigo);
        q.open();
        return q.recordCount() == 1 ? q.field(0).asString() : QString();
    };
    LblForn->setText(nome(QStringLiteral("select nome from fornec where codigo=:c"), campoTexto("DISTRIB")));
    const qint64 pais = DM->Fornec[QStringLiteral("PAIS")].asInteger();
    LblPais->setText(pais > 0 ? nome(QStringLiteral("select nome from paises where codigo=:c"), pais) : QString());
}

// ---------------------------------------------------------------- search

void TFrmForn::BtnFiltrarClick()
{
    nvx::core::Ampulheta ampulheta;
    const QString t = EdtPesquisa->text().trimmed();
    // Wildcards typed by the user are escaped before the surrounding % signs are added, which is
    // why the conditions carry an escape clause. An empty text becomes "%%" and matches any name
    // that is not null.
    const QString contem = QStringLiteral("%") + Bib::EscapaLike(t.toUpper()) + QStringLiteral("%");
    QString condicao;
    QVariantMap valores;
    switch (TipoPesq->currentIndex()) {
    // An exact comparison, not a partial one; punctuation is dropped, so "12.345" searches for
    // "12345".
    case 1:
        condicao = QStringLiteral("cgc=:cgc");
        valores[QStringLiteral("cgc")] = Bib::SoNumeros(t);
        break;
    case 2:
        condicao = QStringLiteral("upper(razsocial) like :texto escape '\\'");
        valores[QStringLiteral("texto")] = contem;
        break;
    default:
        // Up to six characters may be part of a code or of a name, so both are searched. A longer
        // text such as "EDITORA", with seven, is looked for in the name only.
        condicao = t.size() > 6 ? QStringLiteral("upper(nome) like :texto escape '\\'")
                                : QStringLiteral("(upper(codigo) like :texto escape '\\' or upper(nome) like :texto escape '\\')");
        valores[QStringLiteral("texto")] = contem;
    }
    nvx::db::Query& f = DM->Fornec;
    // The statement itself is replaced, so the dataset holds the search result until the next
    // search or AchaFornecedor.
    f.close();
    f.setSql(QStringLiteral("select * from fornec where ") + condicao + QStringLiteral(" order by nome"));
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        f.setParam(it.key(), it.value());
    f.open();
    GravaEmCliforn(f);
}

// Key is a reference: setting it to 0 lets the caller see that Enter has been used up by the
// search.
void TFrmForn::EdtPesquisaKeyPress(QChar& Key)
{
    if (Key != QChar(13))
        return;
    Key = QChar(0);
    BtnFiltrarClick();
}

// In plain selection the row is picked at once. With emissor() it is opened for change instead, so
// that Alterar can fill in the invoice data, and a row that already has a CNPJ or CPF is refused,
// since UsaDadosXML would overwrite it.
void TFrmForn::GrdManutencaoDblClick()
{
    if (EmSelecao(*this) && !emissor()) {
        TFrmManPageControl::Selecionar();
        return;
    }
    nvx::db::Query& f = DM->Fornec;
    if (!f.active() || f.isEmpty())
        return;
    if (emissor() && !Bib::SoNumeros(campoTexto("CGC")).isEmpty()) {
        nvx::ui::warning(QStringLiteral("Este fornecedor tem CNPJ cadastrado, diferente da NFe"), kAtencao2);
        return;
    }
    Dados->setCurrentIndex(0);
    if (edita_)
        Alterar();
    else
        Visualizar();
}

// With emissor() choosing a row means completing it first, so the button takes the same path as a
// double click. The actual selection follows in Confirmar.
void TFrmForn::Selecionar()
{
    if (emissor())
        GrdManutencaoDblClick();
    else
        TFrmManPageControl::Selecionar();
}

// ---------------------------------------------------------------- the verbs

void TFrmForn::Incluir()
{
    // The satellite pages are opened under a provisional code before the base form starts the
    // insertion. Defaults can be written only after that, once the row is in editing; if the base
    // form did not start one, nothing more is done.
    nvx::db::Query& f = DM->Fornec;
    if (!f.active())
        Bib::AchaFornecedor(QString());
    GravaEmCliforn(f);
    DM->Municipios.close();
    // What is typed on the two tabs waits for the supplier's code.
    satelites_->Abre(kCodigoAGerar);
    TFrmManPageControl::Incluir();
    if (!f.editing())
        return;
    Dados->setCurrentIndex(0);
    // Proposes a code from the initial series; DBCodChange lets the user type the start of another
    // one.
    f[QStringLiteral("CODIGO")] = CompletaCodigo(DM->connection(), kF, kSerieInicialFornecedor);
    f[QStringLiteral("TIPO")] = kF;
    f[QStringLiteral("ATIVO")] = QStringLiteral("S");
    f[QStringLiteral("FJ")] = QStringLiteral("J");
    DBFator->setValue(0);
    // NOME is set here and not in UsaDadosXML, so a supplier that already exists keeps its name
    // when Alterar applies the same data. The state's municipalities are looked up before
    // carregaCidades needs them.
    if (emissor()) {
        f[QStringLiteral("NOME")] = xRazSocial;
        UsaDadosXML();
        Bib::AchaMunicipio(xUF, QString());
    }
    statusAberto_.clear();
    mostraCidadeLivre(campoTexto("ESTADO") == kEX);
    carregaCidades();
    mostraPainel();
    LblForn->clear();
    LblPais->clear();
    mostraCampos();
    DBNome->setFocus();
}

// Assigns the columns without conditions, so an empty value from the invoice also replaces what
// the row held. The row must be in editing.
void TFrmForn::UsaDadosXML()
{
    nvx::db::Query& f = DM->Fornec;
    const std::pair<const char*, QVariant> dados[] = {
        {"RAZSOCIAL", xRazSocial}, {"ENDERECO", xEnd},   {"NUM", xNum},   {"COMPLEMENTO", xCompl},
        {"BAIRRO", xBairro},       {"CEP", xCEP},        {"ESTADO", xUF}, {"CODMUN", xCodMun},
        {"CIDADE", xCidade},       {"TELCOM", xTel},     {"CGC", xCNPJ},  {"INSCR", xIE},
    };
    for (const auto& [campo, valor] : dados)
        f[QString::fromLatin1(campo)] = valor;
}

void TFrmForn::Alterar()
{
    nvx::db::Query& f = DM->Fornec;
    if (!f.active())
        return;
    GravaEmCliforn(f);
    TFrmManPageControl::Alterar();
    if (!f.editing())
        return;
    // Remembers the status as opened; perguntaStatus compares with it on saving to tell whether
    // the products are concerned.
    statusAberto_ = campoTexto("ATIVO");
    satelites_->Abre(campoTexto("CODIGO"));
    // Comes before the display methods, so that they show the invoice data and not the values it
    // replaces.
    if (emissor())
        UsaDadosXML();
    mostraFator();
    mostraPainel();
    refazRotulos();
    if (const QString cgc = Bib::SoNumeros(campoTexto("CGC")); !cgc.isEmpty())
        f[QStringLiteral("CGC")] = Bib::MascaraCNPJCPF(cgc);
    mostraCidade();
    mostraCampos();
}

void TFrmForn::Visualizar()
{
    nvx::db::Query& f = DM->Fornec;
    if (!f.active() || f.isEmpty())
        return;
    TFrmManPageControl::Visualizar();
    satelites_->Abre(campoTexto("CODIGO"));
    mostraFator();
    mostraPainel();
    refazRotulos();
    // The row is not in editing here, so the formatted number goes into the control alone. For the
    // same reason the method ends with mostraOpcoes: mostraCampos would reload the control from
    // the row and lose the format.
    DBCGC->setText(Bib::MascaraCNPJCPF(Bib::SoNumeros(campoTexto("CGC"))));
    mostraCidade();
    mostraOpcoes();
}

// Returns 1 to reactivate the products, 0 to deactivate them and -1 to leave them alone. Going
// from "S" to "N" and accepting gives 0. Declining gives -1, which does not stop the save: the
// supplier takes the new status and its products keep theirs.
int TFrmForn::perguntaStatus() const
{
    nvx::db::Query& f = DM->Fornec;
    const QString status = campoTexto("ATIVO");
    if (f.state() != nvx::db::DataSetState::Edit || status == statusAberto_)
        return -1;
    const bool reativa = status != QLatin1String("N");
    const QString pergunta = reativa ? QStringLiteral("Você irá reativar todos os produtos deste fornecedor. Continuar?")
                                     : QStringLiteral("Você irá desativar todos os produtos deste fornecedor. Continuar?");
    return nvx::ui::confirm(pergunta, kAtencao2) ? int(reativa) : -1;
}

// Checks and encoding of the payment terms come before the transaction, and a failure in either
// returns with the row still in editing. The factor, the terms and a new row's registration date
// are then written to the row, since GravaParte saves what the dataset holds.
void TFrmForn::Confirmar()
{
    nvx::db::Query& f = DM->Fornec;
    if (f.editing()) {
        const bool inserindo = f.state() == nvx::db::DataSetState::Insert;
        const int produtos = perguntaStatus();
        if (!ChecaEnderecoDocumentos(f, campoTexto("FJ"), QStringLiteral("O campo ESTADO é obrigatório."), DBCidade))
            return;
        CondicaoPagamento cp;
        cp.aVista = AVista->isChecked();
        cp.base = BaseVencimento(Fora->currentIndex());
        for (int i = 0; i < 4; ++i)
            cp.dias[size_t(i)] = Parc[i]->value();
        const CodigoCONDPG cond = CodificaCONDPG(cp, QStringLiteral("fornecedor ") + campoTexto("NOME"));
        if (!cond.erro.isEmpty()) {
            nvx::ui::warning(cond.erro, kAtencao2);
            return;
        }
        // Writes two decimals with a comma, so 1.5 is stored as "1,50", a form that fatorGuardado
        // reads back.
        f[QStringLiteral("DDD")] = QString::number(DBFator->value(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        f[QStringLiteral("CONDPG")] = cond.codigo;
        if (inserindo)
            f[QStringLiteral("DTCAD")] = nvx::core::agoraServidor().date();
        GravaEmCliforn(f);
        // The products follow the status in the save's transaction: a refused save
        // changes none of them.
        db::Transaction t(DM->connection());
        if (produtos >= 0)
            DM->connection().exec(QStringLiteral("update livros set ativo=? where publisher=?"),
                                  {produtos == 1, campoTexto("CODIGO")});
        const QString codigo = GravaParte(DM->connection(), f, kF, &DM->Entrega, &DM->Contatos);
        t.commit();
        // The pages were opened under the provisional code, so after the commit they are opened
        // again with the code that GravaParte returned.
        if (inserindo)
            satelites_->Abre(codigo);
    }
    LblForn->clear();
    TFrmManPageControl::Confirmar();
    DM->Municipios.close();
    // Calls the base form's version on purpose: with emissor() this class's Selecionar would open
    // the row for change again.
    if (SoAlterar || emissor())
        TFrmManPageControl::Selecionar();
}

void TFrmForn::Cancelar()
{
    // The base form leaves the editing state first; the satellite pages drop their own pending
    // rows next.
    TFrmManPageControl::Cancelar();
    // The addresses and contacts typed for a supplier never saved go with it.
    satelites_->Cancela();
    LblForn->clear();
    DM->Municipios.close();
    if (SoAlterar)
        close();
}

void TFrmForn::Excluir()
{
    nvx::db::Query& f = DM->Fornec;
    if (!f.active())
        return;
    if (f.isEmpty()) {
        TFrmManPageControl::Excluir(); // "Cadastro Vazio"
        return;
    }
    const QString codigo = campoTexto("CODIGO");
    const QString filial = nvx::core::principal().vFilial;
    QString motivo = ParteEmUso(DM->connection(), kF, codigo, filial);
    if (motivo.isEmpty()) {
        if (!nvx::ui::confirm(QStringLiteral("Confirma a exclusão do registro?"), QStringLiteral("Atenção")))
            return;
        // The log row goes with the deletion: both or neither.
        db::Transaction t(DM->connection());
        Bib::GravaLogUS(QStringLiteral("EdExcl"), codigo, QString(), 0);
        motivo = ExcluiParte(DM->connection(), kF, codigo, filial);
        // A refusal by ExcluiParte leaves the transaction uncommitted, and it ends with this
        // block, before the warning below waits for the user.
        if (motivo.isEmpty())
            t.commit();
    }
    if (!motivo.isEmpty()) {
        nvx::ui::warning(motivo, kAtencao2);
        return;
    }
    f.refresh();
}

// ---------------------------------------------------------------- products of the supplier

void TFrmForn::BtnFatorClick()
{
    nvx::db::Query& f = DM->Fornec;
    if (!edita_ || !f.editing()) {
        nvx::ui::warning(QStringLiteral("Você não tem permissão para alterar os produtos deste fornecedor."),
                         kAtencao2);
        return;
    }
    const double fator = DBFator->value();
    // Index 0 is the blank item, meaning that no number of places was chosen, and a factor of 0
    // would set the prices to zero.
    if (fator == 0 || DBArred->currentIndex() <= 0) {
        nvx::ui::showMessage(QStringLiteral("Digite o fator e a qtde de casas decimais antes de continuar"));
        return;
    }
    if (!nvx::ui::confirm(
            QStringLiteral("Você irá alterar o preço de venda de todos os produtos deste fornecedor. Continuar?"),
            kAtencao2))
        return;
    nvx::core::Ampulheta ampulheta;
    const QString codigo = campoTexto("CODIGO");
    // Runs at once, without waiting for Confirmar, on products that name this supplier as
    // publisher or as supplier. With list 39.90, factor 1.25 and index 2, that is 1 place, 49.875
    // becomes 49.9. The parameters follow the order of the question marks, hence the code twice.
    DM->connection().exec(QStringLiteral("update livros set sellpr=round(cast(list*? as numeric), ?), cadlocal='F' "
                                         "where publisher=? or supplier=?"),
                          {duasCasas(fator), DBArred->currentIndex() - 1, codigo, codigo});
}

void TFrmForn::BtnDescClick()
{
    nvx::db::Query& f = DM->Fornec;
    if (!edita_ || !f.editing()) {
        nvx::ui::warning(QStringLiteral("Você não tem permissão para alterar os produtos deste fornecedor."),
                         kAtencao2);
        return;
    }
    const QString distrib = campoTexto("DISTRIB");
    if (distrib.isEmpty()) {
        nvx::ui::showMessage(QStringLiteral("Selecione o fornecedor/distribuidor antes de continuar"));
        return;
    }
    if (!nvx::ui::confirm(QStringLiteral("Você irá alterar o fornecedor e desconto dos produtos desta "
                                         "editora/fabricante. Continuar?"),
                          kAtencao2))
        return;
    nvx::core::Ampulheta ampulheta;
    const QString codigo = campoTexto("CODIGO");
    db::Transaction t(DM->connection());
    // DESCN goes to products with di "D", DESCI to those with "I". A discount of 0 skips its group
    // entirely, the supplier included: with 40 and 0, the "D" products get discount 40 and the new
    // supplier while the "I" products stay unchanged. One transaction covers both updates.
    for (const auto& [coluna, di] : {std::pair{"DESCN", "D"}, std::pair{"DESCI", "I"}}) {
        const double desconto = f[QString::fromLatin1(coluna)].asFloat();
        if (desconto > 0)
            DM->connection().exec(QStringLiteral("update livros set disc=?, supplier=?, cadlocal='F' "
                                                 "where publisher=? and di=?"),
                                  {duasCasas(desconto), distrib, codigo, QString::fromLatin1(di)});
    }
    t.commit();
}

void TFrmForn::BtnFornClick()
{
    nvx::db::Query& f = DM->Fornec;
    QString codigo, nome;
    if (!f.editing()
        || !nvx::core::escolheNoCadastro(QStringLiteral("Cadastro de Fornecedores"),
                                         QStringLiteral("select codigo, nome from fornec order by nome"), codigo, nome,
                                         this))
        return;
    f[QStringLiteral("DISTRIB")] = codigo;
    // Loading the control does not fire textEdited, so DBDistribChange does not run and the label
    // is set by hand with the name already returned.
    mostraCampos();
    LblForn->setText(nome);
}

// Looks the name up only at six characters, the length of a full code, which spares a query for
// each key typed. A shorter or longer text just clears the label.
void TFrmForn::DBDistribChange()
{
    const QString c = DBDistrib->text().trimmed();
    if (c.size() != 6) {
        LblForn->clear();
        return;
    }
    nvx::db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select nome from fornec where codigo=:c"));
    q.setParam(QStringLiteral("c"), c);
    q.open();
    LblForn->setText(q.recordCount() == 1 ? q.field(0).asString() : QString());
}

void TFrmForn::BtnPaisClick()
{
    nvx::db::Query& f = DM->Fornec;
    int codigo = 0;
    QString nome;
    if (!f.editing() || !TFrmPaises::Escolhe(codigo, nome, this))
        return;
    f[QStringLiteral("PAIS")] = codigo;
    mostraCampos();
    LblPais->setText(nome);
}

// carregando_ silences the state's handler during mostraCampos, so the city list has to be shown
// and refilled here. The focus then moves to the number.
void TFrmForn::BtnCEPClick()
{
    nvx::db::Query& f = DM->Fornec;
    if (!f.editing() || !PreencheEnderecoCEP(f, campoTexto("CEP"), QStringLiteral("TELCOM")))
        return;
    mostraCampos();
    mostraCidadeLivre(false);
    carregaCidades();
    DBNum->setFocus();
}

// An existing supplier's code is left alone. During insertion the typed start may be completed to
// a full code; the row and the control are rewritten only if it differs, and setText does not fire
// textEdited, so there is no recursion.
void TFrmForn::DBCodChange()
{
    nvx::db::Query& f = DM->Fornec;
    if (f.state() != nvx::db::DataSetState::Insert)
        return;
    const QString t = DBCod->text();
    const QString codigo = CompletaCodigo(DM->connection(), kF, t);
    if (codigo != t) {
        f[QStringLiteral("CODIGO")] = codigo;
        DBCod->setText(codigo);
    }
}

} // namespace nvx::parties

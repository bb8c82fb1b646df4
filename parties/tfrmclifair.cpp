/*
 * Runs a customer registry over the shared DM->Clientes: a filtered list, and a record page with
 * the customer's data and students. Controls are tied to columns through VinculaCampo; code that
 * changes the row calls recarrega() to show it, with carregando_ raised so that the state and city
 * handlers do not take the loading for a choice. The state decides which cities Municipios holds,
 * and the city list is filled from there. Students are in DM->Alunos: those of a stored customer
 * are saved one by one, while those of a new customer wait in the dataset until Confirmar hands
 * both to GravaClifair.
 */
#include "parties/tfrmclifair.h"
#include "parties/constantesparte.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_sql.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "parties/campodata.h"
#include "parties/cidadesparte.h"
#include "parties/codigoparte.h"
#include "parties/documentosparte.h"
#include "parties/exclusaoparte.h"
#include "parties/gravaclifair.h"
#include "parties/tfrmpaises.h"
#include "platform/base/abort.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::parties {

using core::DM;

namespace {

// The limit also cuts text set from code, so it has to cover the longest value the field is to
// show.
QLineEdit* campo(QWidget* pai, const char* nome, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(maximo);
    return e;
}

// Trimmed, so that a column holding only spaces counts as empty in the tests that use it.
QString valor(db::DataSet& ds, const char* coluna)
{
    return ds[QString::fromLatin1(coluna)].asString().trimmed();
}

// Set when the registry closes: from then on it opens on an empty list.
bool fechadoUmaVez = false;

} // namespace

// Builds the list, then the record page, then the bindings, and connects the handlers last. The
// order matters for the state combo box, whose handler expects the binding to have run before it.
TFrmClifair::TFrmClifair(QWidget* parent) : TFrmManPageControl(&DM->Clientes, parent)
{
    setObjectName(QStringLiteral("FrmClifair"));
    setWindowTitle(QStringLiteral("Cadastro de Clientes em Eventos"));
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("TELRES"), QStringLiteral("TELCOM")},
                         {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Telefone 1"),
                          QStringLiteral("Telefone 2")});
    TipoPesq = new QComboBox(Painel);
    TipoPesq->setObjectName(QStringLiteral("TipoPesq"));
    // BtnFiltrarClick chooses its condition by index, so the order of these entries must match its
    // switch.
    TipoPesq->addItems({QStringLiteral("Cod/Nome"), QStringLiteral("CNPJ/CPF"), QStringLiteral("Raz Social")});
    TipoPesq->setGeometry(376, 30, 100, 22);
    BtnFiltrar = core::CriaBotao(Painel, "BtnFiltrar", "&Filtrar");
    BtnFiltrar->setGeometry(480, 30, 75, 24);
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    if (!DM->SERIES.active())
        DM->SERIES.open();
    EdtPesquisa->clear();
    if (fechadoUmaVez)
        DM->Clientes.close();

    // The record page's fields go above its OK and Cancel panel, below the header.
    auto* corpo = new QWidget(TbsFicha);
    auto* lay = new QVBoxLayout(corpo);
    lay->setContentsMargins(8, 0, 8, 0);
    static_cast<QVBoxLayout*>(TbsFicha->layout())->insertWidget(0, corpo, 1);
    // Inserted at index 0 after the body, so the 40 pixels end up above it.
    static_cast<QVBoxLayout*>(TbsFicha->layout())->insertSpacing(0, 40);
    auto* topo = new QFormLayout;
    DBCodigo = campo(corpo, "DBCodigo", 8);
    DBCodigo->setToolTip(QStringLiteral("Digite o Código ou deixe em branco para GERAR"));
    // Open for typing only while a customer is being included: Incluir enables it, and Confirmar
    // and Cancelar disable it again.
    DBCodigo->setEnabled(false);
    core::Maiusculas(DBCodigo);
    topo->addRow(QStringLiteral("Código:"), DBCodigo);
    DBNome = campo(corpo, "DBNome", 60);
    topo->addRow(QStringLiteral("Nome:"), DBNome);
    // These two buttons are not bound with VinculaCampo: the toggled handler writes FJ, and
    // TabelaMudou sets them from it.
    RbFisica = new QRadioButton(QStringLiteral("&Física"), corpo);
    RbFisica->setObjectName(QStringLiteral("RbFisica"));
    RbJuridica = new QRadioButton(QStringLiteral("&Jurídica"), corpo);
    RbJuridica->setObjectName(QStringLiteral("RbJuridica"));
    auto* pessoa = new QHBoxLayout;
    pessoa->addWidget(RbFisica);
    pessoa->addWidget(RbJuridica);
    topo->addRow(QStringLiteral("Pessoa"), pessoa);
    DBDtCad = CriaCampoData(corpo, "DBDtCad");
    DBDtAtual = CriaCampoData(corpo, "DBDtAtual");
    // Display only; Confirmar fills both columns from the server's date.
    for (QDateEdit* d : {DBDtCad, DBDtAtual})
        d->setEnabled(false);
    auto* datas = new QHBoxLayout;
    datas->addWidget(DBDtCad);
    auto* lblAtual = core::CriaRotulo(corpo, "LblDtAtual", "Ult Atualização:");
    lblAtual->setBuddy(DBDtAtual);
    datas->addWidget(lblAtual);
    datas->addWidget(DBDtAtual);
    datas->addStretch(1);
    auto* lblCad = core::CriaRotulo(corpo, "LblDtCad", "Cadastro:");
    lblCad->setBuddy(DBDtCad);
    topo->addRow(lblCad, datas);
    lay->addLayout(topo);

    PgCliente = new QTabWidget(corpo);
    PgCliente->setObjectName(QStringLiteral("PgCliente"));
    lay->addWidget(PgCliente);
    auto* cadastro = new QWidget;
    cadastro->setObjectName(QStringLiteral("TbsCadastro"));
    auto* form = new QFormLayout(cadastro);
    DBEndereco = campo(cadastro, "DBEndereco", 60);
    form->addRow(QStringLiteral("Endereço:"), DBEndereco);
    DBNum = campo(cadastro, "DBNum", 10);
    form->addRow(QStringLiteral("Número:"), DBNum);
    DBComplemento = campo(cadastro, "DBComplemento", 30);
    form->addRow(QStringLiteral("Complemento:"), DBComplemento);
    DBBairro = campo(cadastro, "DBBairro", 30);
    form->addRow(QStringLiteral("Bairro"), DBBairro);
    DBCep = campo(cadastro, "DBCep", 9);
    form->addRow(QStringLiteral("CEP:"), DBCep);
    DBEstado = new QComboBox(cadastro);
    DBEstado->setObjectName(QStringLiteral("DBEstado"));
    DBEstado->addItems(EstadosParte());
    form->addRow(QStringLiteral("Estado:"), DBEstado);
    DBCidade = new QComboBox(cadastro);
    DBCidade->setObjectName(QStringLiteral("DBCidade"));
    DBNomeCidade = campo(cadastro, "DBNomeCidade", 60);
    // Shares the row with DBCidade; mostraCidadeLivre() shows one and hides the other.
    DBNomeCidade->hide();
    auto* cidade = new QHBoxLayout;
    cidade->addWidget(DBCidade, 1);
    cidade->addWidget(DBNomeCidade, 1);
    form->addRow(QStringLiteral("Cidade:"), cidade);
    DbPais = new QSpinBox(cadastro);
    DbPais->setObjectName(QStringLiteral("DbPais"));
    DbPais->setRange(0, 99999);
    BtnPais = core::CriaBotao(cadastro, "BtnPais", "&P");
    LblPais = core::CriaRotulo(cadastro, "LblPais");
    auto* pais = new QHBoxLayout;
    pais->addWidget(DbPais);
    pais->addWidget(BtnPais);
    pais->addWidget(LblPais, 1);
    form->addRow(QStringLiteral("País"), pais);
    DBTelRes = campo(cadastro, "DBTelRes", 20);
    form->addRow(QStringLiteral("Telefone 1"), DBTelRes);
    DBTelCom = campo(cadastro, "DBTelCom", 20);
    form->addRow(QStringLiteral("Telefone 2"), DBTelCom);
    // A punctuated CNPJ has 14 digits and 4 signs, which makes the 18 characters allowed here.
    DBCGC = campo(cadastro, "DBCGC", 18);
    form->addRow(QStringLiteral("CNPJ/CPF:"), DBCGC);
    DBInscr = campo(cadastro, "DBInscr", 20);
    form->addRow(QStringLiteral("RG/IE:"), DBInscr);
    DBRazSocial = campo(cadastro, "DBRazSocial", 60);
    form->addRow(QStringLiteral("Raz.Social"), DBRazSocial);
    DBContato = campo(cadastro, "DBContato", 40);
    form->addRow(QStringLiteral("Contato:"), DBContato);
    DBCargo = campo(cadastro, "DBCargo", 30);
    form->addRow(QStringLiteral("Cargo:"), DBCargo);
    DBEmail = campo(cadastro, "DBEmail", 60);
    form->addRow(QStringLiteral("E-mail:"), DBEmail);
    DBCelular = campo(cadastro, "DBCelular", 20);
    form->addRow(QStringLiteral("Celular:"), DBCelular);
    DBDtNasc = CriaCampoData(cadastro, "DBDtNasc");
    form->addRow(QStringLiteral("Dt Nasc"), DBDtNasc);
    DBInstituicao = campo(cadastro, "DBInstituicao", 8);
    BtnEscola = core::CriaBotao(cadastro, "BtnEscola", "&E", 0, "Cadastro de Escolas");
    LblEscola = core::CriaRotulo(cadastro, "LblEscola");
    auto* escola = new QHBoxLayout;
    escola->addWidget(DBInstituicao);
    escola->addWidget(BtnEscola);
    escola->addWidget(LblEscola, 1);
    form->addRow(QStringLiteral("Escola/Inst:"), escola);
    PgCliente->addTab(cadastro, QStringLiteral("Cadastro"));
    DBObs = new QPlainTextEdit;
    DBObs->setObjectName(QStringLiteral("DBObs"));
    PgCliente->addTab(DBObs, QStringLiteral("Observações"));

    auto* alunos = new QWidget;
    alunos->setObjectName(QStringLiteral("TbsAlunos"));
    auto* la = new QVBoxLayout(alunos);
    // Page 0 is the list of students and page 1 the record of one; the student methods switch
    // between them by these numbers.
    PgAlunos = new QStackedWidget(alunos);
    la->addWidget(PgAlunos);
    auto* lista = new QWidget;
    auto* ll = new QVBoxLayout(lista);
    GridAlunos = core::CriaGradeLista(lista, &DM->Alunos,
                                      {QStringLiteral("NOME"), QStringLiteral("SERIE"), QStringLiteral("CELULAR")},
                                      {QStringLiteral("Nome"), QStringLiteral("Série/Turma"), QStringLiteral("Celular")});
    GridAlunos->setObjectName(QStringLiteral("GridAlunos"));
    ll->addWidget(GridAlunos);
    auto* botoes = new QHBoxLayout;
    BtnIncAluno = core::CriaBotao(lista, "BtnIncAluno", "&Incluir");
    BtnAltAluno = core::CriaBotao(lista, "BtnAltAluno", "&Alterar");
    BtnExcAluno = core::CriaBotao(lista, "BtnExcAluno", "&Excluir");
    for (QPushButton* b : {BtnIncAluno, BtnAltAluno, BtnExcAluno})
        botoes->addWidget(b);
    ll->addLayout(botoes);
    PgAlunos->addWidget(lista);
    auto* ficha = new QWidget;
    auto* fa = new QFormLayout(ficha);
    EdtAluno = campo(ficha, "EdtAluno", 60);
    fa->addRow(QStringLiteral("Nome:"), EdtAluno);
    CbSerie = new QComboBox(ficha);
    CbSerie->setObjectName(QStringLiteral("CbSerie"));
    fa->addRow(QStringLiteral("Série/Turma:"), CbSerie);
    EdtEmailAluno = campo(ficha, "EdtEmailAluno", 60);
    fa->addRow(QStringLiteral("E-mail:"), EdtEmailAluno);
    EdtCelularAluno = campo(ficha, "EdtCelularAluno", 20);
    fa->addRow(QStringLiteral("Celular:"), EdtCelularAluno);
    EdtDtNascAluno = CriaCampoData(ficha, "EdtDtNascAluno");
    fa->addRow(QStringLiteral("Dt Nascimento:"), EdtDtNascAluno);
    BtnOkAluno = core::CriaBotao(ficha, "BtnOkAluno", "&OK");
    BtnSaiAluno = core::CriaBotao(ficha, "BtnSaiAluno", "Sai&r");
    auto* bf = new QHBoxLayout;
    bf->addWidget(BtnOkAluno);
    bf->addWidget(BtnSaiAluno);
    fa->addRow(bf);
    PgAlunos->addWidget(ficha);
    PgCliente->addTab(alunos, QStringLiteral("Alunos"));

    VinculaCampo(DBCodigo, QStringLiteral("CODIGO"));
    VinculaCampo(DBNome, QStringLiteral("NOME"));
    VinculaCampo(DBEndereco, QStringLiteral("ENDERECO"));
    VinculaCampo(DBNum, QStringLiteral("NUM"));
    VinculaCampo(DBComplemento, QStringLiteral("COMPLEMENTO"));
    VinculaCampo(DBBairro, QStringLiteral("BAIRRO"));
    VinculaCampo(DBCep, QStringLiteral("CEP"));
    VinculaCampo(DBEstado, QStringLiteral("ESTADO"));
    // This field is bound to CIDADE, but DBCidade is not bound at all: its choice fills two
    // columns, CIDADE and CODMUN, and DBCidadeExit writes both.
    VinculaCampo(DBNomeCidade, QStringLiteral("CIDADE"));
    VinculaCampo(DbPais, QStringLiteral("PAIS"));
    VinculaCampo(DBTelRes, QStringLiteral("TELRES"));
    VinculaCampo(DBTelCom, QStringLiteral("TELCOM"));
    VinculaCampo(DBCGC, QStringLiteral("CGC"));
    VinculaCampo(DBInscr, QStringLiteral("INSCR"));
    VinculaCampo(DBRazSocial, QStringLiteral("RAZSOCIAL"));
    VinculaCampo(DBContato, QStringLiteral("CONTATO"));
    VinculaCampo(DBCargo, QStringLiteral("CARGO"));
    VinculaCampo(DBEmail, QStringLiteral("EMAIL"));
    VinculaCampo(DBCelular, QStringLiteral("CELULAR"));
    VinculaCampo(DBDtNasc, QStringLiteral("DTNASC"));
    VinculaCampo(DBDtCad, QStringLiteral("DTCAD"));
    VinculaCampo(DBDtAtual, QStringLiteral("DTATUAL"));
    VinculaCampo(DBInstituicao, QStringLiteral("INSTITUICAO"));
    VinculaCampo(DBObs, QStringLiteral("OBS"));

    // A change of choice toggles both buttons, one off and one on. Testing ligado makes the one
    // turned on write FJ, and the test for editing keeps a viewed record unchanged.
    for (QRadioButton* rb : {RbFisica, RbJuridica})
        connect(rb, &QRadioButton::toggled, this, [this, rb](bool ligado) {
            if (ligado && DM->Clientes.editing())
                DM->Clientes[QStringLiteral("FJ")] = rb == RbJuridica ? QStringLiteral("J") : QStringLiteral("F");
        });
    // Two characters typed in a new customer's code are a series: its next code.
    connect(DBCodigo, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // The completed code is set with setText(), which does not emit textEdited, so this
        // handler is not called again. The row is then given the code explicitly.
        if (texto.size() != 2 || DM->Clientes.state() != db::DataSetState::Insert)
            return;
        const QString codigo = CompletaCodigo(DM->connection(), QStringLiteral("C"), texto);
        DBCodigo->setText(codigo);
        DM->Clientes[QStringLiteral("CODIGO")] = codigo;
    });
    // The name serves as a default for RAZSOCIAL: a value already there is kept, and recarrega()
    // brings the new one to its field.
    connect(DBNome, &QLineEdit::editingFinished, this, [this] {
        db::DataSet& c = DM->Clientes;
        if (c.editing() && valor(c, "RAZSOCIAL").isEmpty() && !DBNome->text().trimmed().isEmpty()) {
            c[QStringLiteral("RAZSOCIAL")] = DBNome->text().trimmed();
            recarrega();
        }
    });
    // textChanged also comes when code loads the field, so the school's name follows the record
    // without a separate call.
    connect(DBInstituicao, &QLineEdit::textChanged, this, [this] { mostraEscola(); });
    // After the binding, which has written the state into the row by then.
    connect(DBEstado, &QComboBox::currentTextChanged, this, [this] {
        if (!carregando_ && DM->Clientes.editing())
            core::Protegido([this] { DBEstadoChange(); });
    });
    // Filling the list changes its index too; without the flag that would write a city nobody
    // chose into the row.
    connect(DBCidade, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_)
            DBCidadeExit();
    });
    connect(DbPais, &QSpinBox::valueChanged, this, [this] { mostraPais(); });
    Liga(BtnPais, [this] { BtnPaisClick(); });
    // The filter catches the loss of focus of these two combo boxes, for the work done in
    // eventFilter().
    for (QWidget* w : {static_cast<QWidget*>(DBEstado), static_cast<QWidget*>(DBCidade)})
        w->installEventFilter(this);
    // The picker opens even while a record is only viewed, but the school chosen is stored only in
    // a row being edited.
    Liga(BtnEscola, [this] {
        QString codigo, nome;
        if (core::escolheNoCadastro(QStringLiteral("Cadastro de Escolas"),
                                    QStringLiteral("select codigo, nome from cliforn where tipo='C' and tipo_cli='I' order by nome"),
                                    codigo, nome, this)
            && DM->Clientes.editing()) {
            DM->Clientes[QStringLiteral("INSTITUICAO")] = codigo;
            recarrega();
        }
    });
    Liga(BtnIncAluno, [this] { IncluiAluno(); });
    Liga(BtnAltAluno, [this] { AlteraAluno(); });
    Liga(BtnExcAluno, [this] { ExcluiAluno(); });
    Liga(BtnOkAluno, [this] { ConfirmaAluno(); });
    Liga(BtnSaiAluno, [this] { SaiAluno(); });
    connect(GridAlunos, &QTableView::doubleClicked, this, [this] { AlteraAluno(); });
}

TFrmClifair::~TFrmClifair() = default;

void TFrmClifair::formShow()
{
    PgCliente->setCurrentIndex(0);
    // Without the right to change customers the list only views them.
    if (!selecao_ && !core::DireitoUsuario("EDITACLI")) {
        // Without the right, BtnVisualizar takes the place of BtnAlterar at 86 and BtnSair moves
        // up to 167. In selection mode this is skipped, since DefinirBotoes has already arranged
        // the buttons.
        BtnAlterar->hide();
        BtnExcluir->hide();
        BtnVisualizar->move(86, BtnVisualizar->y());
        BtnVisualizar->show();
        BtnSair->move(167, BtnSair->y());
    }
    TFrmManPageControl::formShow();
    EdtPesquisa->setFocus();
    Bib::AchaEscola(QString());
    // With SoAlterar the form goes straight to the record page of the current customer, for
    // editing or viewing according to the user's right.
    if (SoAlterar && !DM->Clientes.isEmpty())
        core::DireitoUsuario("EDITACLI") ? Alterar() : Visualizar();
    // Brings in the municipalities of the current customer's state; a blank state or kEX has no
    // list to load.
    if (DM->Clientes.active() && !DM->Clientes.isEmpty()) {
        const QString uf = valor(DM->Clientes, "ESTADO");
        if (!uf.isEmpty() && uf != kEX)
            Bib::AchaMunicipio(uf, QString());
    }
}

void TFrmClifair::formClose()
{
    // Alunos is shared, so a pending student is dropped and cached updates are turned off, leaving
    // the dataset in its direct mode for whoever opens it next.
    if (DM->Alunos.active()) {
        if (DM->Alunos.editing())
            DM->Alunos.cancel();
        DM->Alunos.close();
        DM->Alunos.setCachedUpdates(false);
    }
    TFrmManPageControl::formClose();
    DM->Municipios.close();
    fechadoUmaVez = true;
    // The chosen customer is also opened through AbreCliforn, by its code.
    if (Selecionado)
        Bib::AbreCliforn(QStringLiteral("C"), valor(DM->Clientes, "CODIGO"));
}

// Turns the list into a picker, and has to run before the form is shown, because formShow() tests
// selecao_. From then on BtnFiltrarClick leaves out inactive customers and selects a single match
// by itself. The buttons stand 81 pixels apart, at 86, 167 and 248.
void TFrmClifair::DefinirBotoes(bool AbIncluir)
{
    TFrmManPageControl::DefinirBotoes(AbIncluir);
    selecao_ = true;
    if (core::DireitoUsuario("EDITACLI")) {
        BtnAlterar->move(86, BtnAlterar->y());
        BtnAlterar->show();
    } else {
        BtnVisualizar->move(86, BtnVisualizar->y());
        BtnVisualizar->show();
    }
    BtnSelecionar->move(167, BtnSelecionar->y());
    BtnCancelar2->move(248, BtnCancelar2->y());
}

// Double-click does what the base does when picking or when the user may edit; otherwise it only
// shows the record.
void TFrmClifair::GrdManutencaoDblClick()
{
    if (selecao_ || core::DireitoUsuario("EDITACLI"))
        TFrmManPageControl::GrdManutencaoDblClick();
    else
        Visualizar();
}

void TFrmClifair::EdtPesquisaKeyPress(QChar& Key)
{
    if (Key != QChar(13))
        return;
    // The key is cleared so that Enter is not handled any further. With two or more rows listed it
    // acts on the current row like a double-click; with none or one it runs the filter.
    Key = QChar(0);
    if (DM->Clientes.active() && DM->Clientes.recordCount() > 1)
        GrdManutencaoDblClick();
    else
        BtnFiltrarClick();
}

// Rebuilds the list from the search text. Only fixed pieces of SQL are joined here; the typed text
// travels in the parameter :t.
void TFrmClifair::BtnFiltrarClick()
{
    const QString texto = EdtPesquisa->text().trimmed();
    db::Query& c = DM->Clientes;
    c.close();
    QString onde;
    switch (TipoPesq->currentIndex()) {
    case 1:
        onde = QStringLiteral("cgc=:t");
        break;
    case 2:
        onde = QStringLiteral("razsocial like :t escape '\\'");
        break;
    default:
        // A code has at most 8 characters, the limit of DBCodigo, so a longer text can only be a
        // name: "MARIA" is sought in codigo and nome, "MARIA SILVA", with 11, in nome alone.
        onde = texto.size() > 8 ? QStringLiteral("nome like :t escape '\\'")
                                : QStringLiteral("(codigo like :t escape '\\' or nome like :t escape '\\')");
    }
    c.setSql(QStringLiteral("select * from cliforn where tipo='C' and ") + onde
             + (selecao_ ? QStringLiteral(" and ativo='S'") : QString()) + QStringLiteral(" order by nome"));
    // The document is compared exactly and by its digits, as Confirmar stores it. The other
    // searches look for the text anywhere in the column, and EscapaLike goes together with the
    // escape clause of the conditions above.
    c.setParam(QStringLiteral("t"), TipoPesq->currentIndex() == 1
                                        ? QVariant(Bib::SoNumeros(texto))
                                        : QVariant(QLatin1Char('%') + Bib::EscapaLike(texto) + QLatin1Char('%')));
    c.open();
    // When picking, a single match needs no further choice and is selected at once.
    if (selecao_ && c.recordCount() == 1)
        Selecionar();
}

// Opens the students of one customer. With novo the code is ignored and an empty one is used, so
// the list starts without the students of a stored customer.
void TFrmClifair::abreAlunos(const QString& codigo, bool novo)
{
    db::Query& a = DM->Alunos;
    a.close();
    // A new customer's students stay in the dataset until the customer is saved.
    a.setCachedUpdates(novo);
    a.setSql(QStringLiteral("select * from alunos where codigo=:c order by nome"));
    a.setParam(QStringLiteral("c"), novo ? QString() : codigo);
    a.open();
}

// Fills a new row with defaults, then brings the screen into line with it. The row must be
// complete before recarrega(), and AchaMunicipio() must have run before carregaCidades().
void TFrmClifair::Incluir()
{
    DM->Municipios.close();
    if (!DM->Clientes.active())
        DM->Clientes.open();
    TFrmManPageControl::Incluir();
    // If the base did not get the table into insertion, there is no row to fill and the method
    // stops.
    if (!DM->Clientes.editing())
        return;
    db::DataSet& c = DM->Clientes;
    // Marks the code as not chosen yet; typing two characters in DBCodigo replaces it with the
    // next code of that series.
    c[QStringLiteral("CODIGO")] = kCodigoAGerar;
    c[QStringLiteral("FJ")] = QStringLiteral("F");
    c[QStringLiteral("ATIVO")] = QStringLiteral("S");
    c[QStringLiteral("TIPO_CLI")] = QStringLiteral("V");
    // The company's address is used only if its table is already open; otherwise state and city
    // stay blank.
    if (DM->Empr.active() && !DM->Empr.isEmpty()) {
        c[QStringLiteral("ESTADO")] = DM->Empr[QStringLiteral("ESTADO")].value();
        c[QStringLiteral("CIDADE")] = DM->Empr[QStringLiteral("CIDADE")].value();
        c[QStringLiteral("CODMUN")] = DM->Empr[QStringLiteral("CODMUN")].value();
        if (!valor(c, "ESTADO").isEmpty())
            Bib::AchaMunicipio(valor(c, "ESTADO"), QString());
    }
    c[QStringLiteral("INSTITUICAO")] = core::principal().vInstituicao;
    abreAlunos(QString(), true);
    // An empty docAntes_ makes Confirmar look for another customer with the same document.
    docAntes_.clear();
    // Loaded under the flag, since the state just shown would otherwise call DBEstadoChange, which
    // clears the CIDADE and CODMUN set above.
    recarrega();
    mostraCidadeLivre(false);
    carregaCidades();
    mostraPais();
    DBCodigo->setEnabled(true);
    PgCliente->setCurrentIndex(0);
    DBNome->setFocus();
}

void TFrmClifair::Alterar()
{
    if (!DM->Clientes.active() || DM->Clientes.isEmpty())
        return;
    // The base call comes first because mostraFicha() depends on whether the table is in editing:
    // it decides if a city found by name is written and if the list is enabled.
    TFrmManPageControl::Alterar();
    mostraFicha();
}

void TFrmClifair::Visualizar()
{
    if (!DM->Clientes.active() || DM->Clientes.isEmpty())
        return;
    TFrmManPageControl::Visualizar();
    mostraFicha();
}

// A stored customer on the record page: its students, and its CPF/CNPJ punctuated
// and remembered for the duplicate check.
void TFrmClifair::mostraFicha()
{
    // Opened with caching off, so each student changed from here on is saved by its own post.
    abreAlunos(valor(DM->Clientes, "CODIGO"), false);
    docAntes_ = Bib::SoNumeros(valor(DM->Clientes, "CGC"));
    // The punctuation is for the screen; Confirmar reduces the document to digits again before
    // saving.
    DBCGC->setText(Bib::MascaraCNPJCPF(docAntes_));
    PgCliente->setCurrentIndex(0);
    mostraCidade();
    mostraPais();
}

// Shows the row on the controls. The flag returns to its earlier value instead of false, so a call
// made while another loading is under way does not end that one's protection.
void TFrmClifair::recarrega()
{
    const bool antes = carregando_;
    carregando_ = true;
    CarregaCampos();
    carregando_ = antes;
}

void TFrmClifair::mostraCidadeLivre(bool exterior)
{
    DBNomeCidade->setVisible(exterior);
    DBCidade->setVisible(!exterior);
}

void TFrmClifair::carregaCidades()
{
    db::DataSet& c = DM->Clientes;
    const bool antes = carregando_;
    carregando_ = true;
    // A row in editing counts even if the table reports itself empty. Without a row, a null code
    // is passed and no city is asked for.
    PreencheCidades(DBCidade, c.active() && (c.editing() || !c.isEmpty()) ? c[QStringLiteral("CODMUN")].value() : QVariant());
    DBCidade->setEnabled(c.editing());
    carregando_ = antes;
}

// Prepares the city controls for the current row: free text for kEX, otherwise the state's list
// with the row's city selected. carregaCidades() comes last, so that it sees a code found here by
// name.
void TFrmClifair::mostraCidade()
{
    db::DataSet& c = DM->Clientes;
    const QString uf = valor(c, "ESTADO");
    const QString cidade = valor(c, "CIDADE");
    mostraCidadeLivre(uf == kEX);
    if (uf.isEmpty() || uf == kEX) {
        DM->Municipios.close();
    } else {
        Bib::AchaMunicipio(uf, QString());
        // A city stored by name without a code is sought in upper case: "Campinas" is looked up as
        // "CAMPINAS". When found, name and code go to the row only in editing, so viewing changes
        // nothing.
        if (c[QStringLiteral("CODMUN")].isNull() && !cidade.isEmpty()) {
            db::Query& m = DM->Municipios;
            if (m.active() && m.locate(QStringLiteral("MUNICIPIO"), cidade.toUpper())) {
                if (c.editing()) {
                    c[QStringLiteral("CIDADE")] = m[QStringLiteral("MUNICIPIO")].value();
                    c[QStringLiteral("CODMUN")] = m[QStringLiteral("CODMUN")].value();
                }
            } else {
                // The stored name stays in the row; the message and the focus ask the user to
                // choose from the list.
                ui::showMessage(cidade
                                    + QStringLiteral(" não foi encontrada na tabela de cidades. Selecione o registro correspondente"),
                                kAtencao);
                DBCidade->setFocus();
            }
        }
    }
    carregaCidades();
}

// Runs after the user picks a state. For a blank one or kEX it only switches the city control and
// leaves the row's city alone.
void TFrmClifair::DBEstadoChange()
{
    db::DataSet& c = DM->Clientes;
    const QString uf = DBEstado->currentText();
    mostraCidadeLivre(uf == kEX);
    if (uf.isEmpty() || uf == kEX)
        return;
    if (!Bib::AchaMunicipio(uf, QString())) {
        ui::error(QStringLiteral("Digite um estado válido."), kAtencao);
        // The row is cleared first and the screen loaded from it, under the flag, so the blank
        // state does not start this handler again.
        c[QStringLiteral("ESTADO")] = QString();
        recarrega();
        DBEstado->setFocus();
        return;
    }
    // A city of another state no longer fits.
    DBCidade->setToolTip(QStringLiteral("Selecione a cidade desejada"));
    // Name and code are cleared together, because CODMUN must belong to the city in CIDADE.
    c[QStringLiteral("CIDADE")] = QVariant();
    c[QStringLiteral("CODMUN")] = QVariant();
    recarrega();
    carregaCidades();
}

// Outside editing the answer is true without a check, so a record being viewed can be left with
// the state it has.
bool TFrmClifair::DBEstadoExit()
{
    return !DM->Clientes.editing() || EstadoCadastrado(DBEstado);
}

void TFrmClifair::DBCidadeExit()
{
    db::DataSet& c = DM->Clientes;
    const int i = DBCidade->currentIndex();
    // Nothing is written without a chosen entry, and under kEX the city typed in DBNomeCidade must
    // not be overwritten by the hidden list.
    if (!c.editing() || i < 0 || DBEstado->currentText() == kEX)
        return;
    c[QStringLiteral("CODMUN")] = DBCidade->itemData(i);
    c[QStringLiteral("CIDADE")] = DBCidade->itemText(i);
}

void TFrmClifair::mostraPais()
{
    LblPais->setText(TFrmPaises::Nome(DbPais->value()));
}

void TFrmClifair::BtnPaisClick()
{
    int codigo = 0;
    QString nome;
    // Editing is tested first, so the country picker does not open for a record that is only being
    // viewed.
    if (!DM->Clientes.editing() || !TFrmPaises::Escolhe(codigo, nome, this))
        return;
    DM->Clientes[QStringLiteral("PAIS")] = codigo;
    recarrega();
    LblPais->setText(nome);
    DbPais->setFocus();
}

bool TFrmClifair::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the city list stores its entry even if the index never changed: when the list
    // already shows the wanted city, choosing it emits no signal, and the row would stay without
    // it. The event still goes on to the base class.
    if (event->type() == QEvent::FocusOut) {
        if (watched == DBEstado)
            core::Protegido([this] { DBEstadoExit(); });
        else if (watched == DBCidade)
            core::Protegido([this] { DBCidadeExit(); });
    }
    return TFrmManPageControl::eventFilter(watched, event);
}

// Returns the labels of the blank columns in one string, or an empty string when nothing is
// missing. It reads the row, not the controls. With name and CEP blank the result is "NOME CEP ".
QString TFrmClifair::camposFaltando()
{
    db::DataSet& c = DM->Clientes;
    struct Obrigatorio {
        const char* coluna;
        const char* nome;
    };
    // The labels end in a space, which separates them in the message, and they appear there in
    // this order.
    static const Obrigatorio campos[] = {{"NOME", "NOME "},       {"ESTADO", "ESTADO "},          {"CIDADE", "CIDADE "},
                                         {"TELRES", "TELEFONE "}, {"RAZSOCIAL", "RAZÃO SOCIAL "}, {"ENDERECO", "ENDEREÇO "},
                                         {"NUM", "NÚMERO "},      {"BAIRRO", "BAIRRO "},          {"CEP", "CEP "},
                                         {"CGC", "CPF/CNPJ "},    {"INSCR", "IE "},               {"EMAIL", "EMAIL "}};
    QString faltam;
    for (const Obrigatorio& o : campos) {
        // The state registration is required of companies only, so it is skipped unless FJ is "J".
        if (QByteArray(o.coluna) == "INSCR" && valor(c, "FJ") != QLatin1String("J"))
            continue;
        if (valor(c, o.coluna).isEmpty())
            faltam += QString::fromUtf8(o.nome);
    }
    return faltam;
}

// Runs the checks, then saves. A check that fails or a question answered with no returns before
// the row is changed, leaving it in editing for correction.
void TFrmClifair::Confirmar()
{
    db::Query& c = DM->Clientes;
    if (!c.editing()) {
        // Viewing: OK leads back to the list.
        TFrmManPageControl::Confirmar();
        DM->Municipios.close();
        if (SoAlterar)
            close();
        return;
    }
    // Noted before saving, while the state still tells a new customer from a changed one.
    const bool inserindo = c.state() == db::DataSetState::Insert;
    // Required columns are checked only for companies with this flag on.
    if (Bib::FlagEmpresa("CADCFCOMPLETO")) {
        const QString faltam = camposFaltando();
        if (!faltam.isEmpty()) {
            ui::error(QStringLiteral("Campos obrigatórios não preenchidos: ") + faltam, kAtencao);
            return;
        }
    }
    QString cgc = valor(c, "CGC");
    if (!ValidaDocumentosParte(valor(c, "FJ"), cgc, valor(c, "ESTADO"), valor(c, "INSCR")))
        return;
    const QString digitos = Bib::SoNumeros(cgc);
    // Only a customer that had no document when the page opened is checked, new or stored; one
    // that already had a document is not asked about again, even if it changed.
    if (docAntes_.isEmpty() && !digitos.isEmpty()) {
        db::Query q(&DM->connection());
        // The customer's own code is left out, so a stored row does not count as its own
        // duplicate.
        q.setSql(QStringLiteral("select codigo, nome from cliforn where tipo='C' and cgc=:cgc and codigo<>:codigo"));
        q.setParam(QStringLiteral("cgc"), digitos);
        q.setParam(QStringLiteral("codigo"), valor(c, "CODIGO"));
        q.open();
        // A repeated document is allowed once the user confirms it.
        if (!q.eof()
            && !ui::confirm(QStringLiteral("CGC/CPF já cadastrado:\r") + q[QStringLiteral("CODIGO")].asString()
                                + QStringLiteral(" - ") + q[QStringLiteral("NOME")].asString() + QStringLiteral("\rContinuar?"),
                            QStringLiteral("Atenção:")))
            return;
    }
    // Stored as digits, because the duplicate query and the CNPJ/CPF filter compare for equality
    // with digits.
    c[QStringLiteral("CGC")] = digitos;
    // A new customer gets its registration date and a changed one its update date. The students
    // are passed on below for a new customer only, since those of a stored one are already saved.
    c[inserindo ? QStringLiteral("DTCAD") : QStringLiteral("DTATUAL")] = core::agoraServidor().date();
    // The customer and the students typed for it are one step: a failure leaves
    // neither, and the record stays as typed.
    GravaClifair(DM->connection(), c, inserindo ? &DM->Alunos : nullptr);
    DBCodigo->setEnabled(false);
    DM->Municipios.close();
    MostraLista();
    // Opened for this one record, the form closes after saving; Selecionado also makes formClose()
    // open the customer through AbreCliforn.
    if (SoAlterar) {
        Selecionado = true;
        close();
    }
}

void TFrmClifair::Cancelar()
{
    TFrmManPageControl::Cancelar();
    DBCodigo->setEnabled(false);
    DM->Municipios.close();
    // Cached updates are on only for the students of a new customer, so those of a stored one are
    // left as they are.
    if (DM->Alunos.active() && DM->Alunos.cachedUpdates())
        abreAlunos(QString(), true); // what was typed for the abandoned customer goes with it
    if (SoAlterar)
        close();
}

void TFrmClifair::Excluir()
{
    db::DataSet& c = DM->Clientes;
    if (!c.active() || c.isEmpty())
        return;
    const QString codigo = valor(c, "CODIGO");
    const QString filial = core::principal().vFilial;
    db::Connection& conexao = DM->connection();
    // Checked before the question, so the user is not asked to confirm a deletion that cannot
    // happen. The reason, if there is one, is shown by the same warning that serves the second
    // check below.
    QString emUso = ParteEmUso(conexao, QStringLiteral("C"), codigo, filial, true);
    if (emUso.isEmpty()) {
        if (!ui::confirm(QStringLiteral("Confirma a exclusão do registro?"), QStringLiteral("Atenção")))
            return;
        // The customer goes with its students, delivery addresses and discounts; the
        // checks run again in the delete's transaction, for what another workstation
        // recorded while the question was on screen.
        try {
            emUso = ExcluiParte(conexao, QStringLiteral("C"), codigo, filial, true);
        } catch (const db::DbError&) {
            // A database error ends the method with the list unchanged, so the user can try again.
            ui::warning(QStringLiteral("Registro não disponível para exclusão\rTente novamente mais tarde"));
            return;
        }
    }
    if (!emUso.isEmpty()) {
        ui::warning(emUso, QStringLiteral("Atenção:"));
        return;
    }
    // The delete went through the connection and not through this dataset, so the list has to be
    // read again to lose the row.
    c.refresh();
}

void TFrmClifair::mostraEscola()
{
    const QString codigo = DBInstituicao->text().trimmed();
    // The field changes with each key, so no query is made until six characters are there; a
    // shorter or unknown code leaves the name blank.
    LblEscola->setText(codigo.size() >= 6 && Bib::AchaEscola(codigo) ? DM->Escolas[QStringLiteral("NOME")].asString()
                                                                       : QString());
}

// Offers the series of the school shown on the record page, so it has to run again for each
// student opened, as the school may have changed in between.
void TFrmClifair::carregaSeries()
{
    db::Query& s = DM->SERIES;
    s.close();
    s.setSql(QStringLiteral("select * from series where instituicao=:i order by nome"));
    s.setParam(QStringLiteral("i"), DBInstituicao->text().trimmed());
    s.open();
    CbSerie->clear();
    for (s.first(); !s.eof(); s.next())
        CbSerie->addItem(s[QStringLiteral("NOME")].asString());
}

void TFrmClifair::IncluiAluno()
{
    // The series come from the school, and ConfirmaAluno records it with the student, so it is
    // needed before a student can be typed.
    if (DBInstituicao->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione a escola para continuar"));
        PgCliente->setCurrentIndex(0);
        DBInstituicao->setFocus();
        return;
    }
    carregaSeries();
    DM->Alunos.append();
    // The student controls are not bound to the dataset: they are cleared here, filled by
    // AlteraAluno and copied to the row by ConfirmaAluno.
    for (QLineEdit* e : {EdtAluno, EdtEmailAluno, EdtCelularAluno})
        e->clear();
    MostraData(EdtDtNascAluno, QVariant());
    // Index -1 leaves the series blank, so that ConfirmaAluno refuses the student until one is
    // chosen.
    CbSerie->setCurrentIndex(-1);
    PgAlunos->setCurrentIndex(1);
    EdtAluno->setFocus();
}

void TFrmClifair::AlteraAluno()
{
    db::DataSet& a = DM->Alunos;
    PgAlunos->setCurrentIndex(1);
    if (!a.active() || a.isEmpty())
        return;
    // The list must be loaded before the student's series can be selected in it.
    carregaSeries();
    a.edit();
    EdtAluno->setText(a[QStringLiteral("NOME")].asString());
    CbSerie->setCurrentText(a[QStringLiteral("SERIE")].asString());
    EdtEmailAluno->setText(a[QStringLiteral("EMAIL")].asString());
    EdtCelularAluno->setText(a[QStringLiteral("CELULAR")].asString());
    MostraData(EdtDtNascAluno, a[QStringLiteral("DTNASC")].value());
    EdtAluno->setFocus();
}

void TFrmClifair::ExcluiAluno()
{
    db::DataSet& a = DM->Alunos;
    // The question is asked only if there is a student to remove. For a new customer the removal
    // touches only the rows held in the dataset.
    if (a.active() && !a.isEmpty()
        && ui::ui().message(QStringLiteral("Alunos"), QStringLiteral("Excluir este registro?"), ui::Icon::Question,
                            ui::Yes | ui::No)
               == ui::Yes)
        a.remove();
}

void TFrmClifair::ConfirmaAluno()
{
    db::Query& a = DM->Alunos;
    // Checked before anything is written; the student stays in editing and the page open.
    if (EdtAluno->text().trimmed().isEmpty() || CbSerie->currentText().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("O nome e a série são obrigatórios"));
        EdtAluno->setFocus();
        return;
    }
    // A student of a saved customer is written at once, numbered from the table's
    // counter; one of a new customer is numbered when the customer is saved.
    if (a.state() == db::DataSetState::Insert && !a.cachedUpdates())
        a[QStringLiteral("NREG")] = Bib::ProximoRegistro(DM->connection(), QStringLiteral("ALUNOS"), QStringLiteral("NREG"));
    // For a new customer this can still be kCodigoAGerar, as the code may not have been chosen
    // when the student is typed.
    a[QStringLiteral("CODIGO")] = valor(DM->Clientes, "CODIGO");
    a[QStringLiteral("ESCOLA")] = DBInstituicao->text().trimmed();
    a[QStringLiteral("NOME")] = EdtAluno->text().trimmed();
    a[QStringLiteral("SERIE")] = CbSerie->currentText();
    a[QStringLiteral("EMAIL")] = EdtEmailAluno->text().trimmed();
    a[QStringLiteral("CELULAR")] = EdtCelularAluno->text().trimmed();
    a[QStringLiteral("DTNASC")] = DataDoCampo(EdtDtNascAluno);
    a.post();
    PgAlunos->setCurrentIndex(0);
}

void TFrmClifair::SaiAluno()
{
    // Drops a student just appended, or the changes to an existing one, before going back to the
    // list.
    if (DM->Alunos.editing())
        DM->Alunos.cancel();
    PgAlunos->setCurrentIndex(0);
}

void TFrmClifair::TabelaMudou(db::DataSetChange mudanca)
{
    // Held during the base call so that a state or city loaded there is not taken for the user's
    // choice, which would clear or rewrite the row's city.
    const bool antes = carregando_;
    carregando_ = true;
    TFrmManPageControl::TabelaMudou(mudanca);
    carregando_ = antes;
    db::DataSet& c = DM->Clientes;
    if (!c.active() || c.isEmpty())
        return;
    // Setting the buttons from the row would otherwise fire toggled and write FJ straight back
    // while editing. Any value other than "J", a blank one included, shows as Física.
    const QSignalBlocker f(RbFisica), j(RbJuridica);
    const bool juridica = valor(c, "FJ") == QLatin1String("J");
    RbJuridica->setChecked(juridica);
    RbFisica->setChecked(!juridica);
}

} // namespace nvx::parties

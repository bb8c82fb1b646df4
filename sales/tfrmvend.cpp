/*
 * Maintains the salespeople and, for those paid by profile, their commission rules by section,
 * publisher, product and customer. Each AbaRegra carries the dataset and widgets of one rule kind,
 * so one set of methods serves the four tabs. MostraAba reloads the rules of a tab through
 * abreRegras; a rule then goes from IncluiRegra or AlteraRegra to ConfirmaRegra, which posts it,
 * or SaiRegra, which drops it. DM->Vendedor is a shared dataset: as a register the form opens it
 * on everyone and leaves it on the branch's active salespeople, while as a picker it shows just
 * those.
 */
#include "sales/tfrmvend.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/abort.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/camposnumericos.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace nvx::sales {

using core::DM;

namespace {

// The key column in upper case, used as the field name on the rule dataset and as part of the
// tab's object name.
QString chaveDe(RegraComissao r)
{
    return QString::fromLatin1(TabelaDaRegra(r).chave).toUpper();
}

// A maximo of 0 sets no length and leaves the limit that QLineEdit has by itself.
QLineEdit* campo(QWidget* pai, const char* nome, int x, int y, int largura, int maximo = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y, largura, 22);
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

QLabel* rotulo(QWidget* pai, const char* nome, const char* texto, int x, int y, int largura = 90)
{
    QLabel* l = core::CriaRotulo(pai, nome, texto);
    l->setGeometry(x, y, largura, 16);
    return l;
}

} // namespace

// The order of this table is the order of the rule tabs. The constructor adds them after the
// Cadastro tab, and MostraAba counts on that when it takes tab i as Abas[i - 1].
TFrmVend::TFrmVend(QWidget* parent)
    : TFrmManPageControl(&DM->Vendedor, parent),
      Abas{{{RegraComissao::Secao, "Seção", &DM->COMSECAO},
            {RegraComissao::Editora, "Editora", &DM->ComEd},
            {RegraComissao::Produto, "Produto", &DM->ComProd},
            {RegraComissao::Cliente, "Cliente", &DM->ComCli}}}
{
    setObjectName(QStringLiteral("FrmVend"));
    setWindowTitle(QStringLiteral("Cadastro de Vendedores"));
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("FILIAL"), QStringLiteral("ATIVO")},
                         {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Filial"), QStringLiteral("Ativo")});
    // Reopened for fresh rows, because mostraNome finds section names in this set and not by a
    // query of its own.
    DM->Secao.close();
    DM->Secao.open();

    PG2 = new QTabWidget(TbsFicha);
    PG2->setObjectName(QStringLiteral("PG2"));
    PG2->setGeometry(8, 40, 600, 330);
    auto* cadastro = new QWidget;
    cadastro->setObjectName(QStringLiteral("TbsCadastro"));
    PG2->addTab(cadastro, QStringLiteral("Cadastro"));
    rotulo(cadastro, "LblCodigo", "Código", 8, 8);
    DBCodigo = campo(cadastro, "DBCodigo", 8, 26, 90, 10);
    rotulo(cadastro, "LblCodCliente", "Código Cliente", 110, 8);
    DBCodCliente = campo(cadastro, "DBCodCliente", 110, 26, 80, 8);
    BtnCliente = core::CriaBotao(cadastro, "BtnCliente", "&C", 0, "Selecione o cliente do vendedor");
    BtnCliente->setGeometry(192, 26, 24, 22);
    DBAtivo = new QCheckBox(QStringLiteral("Ativo"), cadastro);
    DBAtivo->setObjectName(QStringLiteral("DBAtivo"));
    DBAtivo->setGeometry(240, 26, 80, 22);
    rotulo(cadastro, "LblNome", "Nome", 8, 54);
    DBNome = campo(cadastro, "DBNome", 8, 72, 380, 40);
    rotulo(cadastro, "LblAdmissao", "Admissão", 8, 100);
    DBAdmissao = campo(cadastro, "DBAdmissao", 8, 118, 90);
    rotulo(cadastro, "LblCta", "Cta Corrente", 110, 100);
    DBCta = campo(cadastro, "DBCta", 110, 118, 120, 20);
    rotulo(cadastro, "LblAgencia", "Agência", 240, 100);
    DBAgencia = campo(cadastro, "DBAgencia", 240, 118, 120, 20);
    rotulo(cadastro, "LblComissao", "Comissão", 8, 146);
    DBComissao = campo(cadastro, "DBComissao", 8, 164, 80);
    rotulo(cadastro, "LblTipo", "Tipo de Comissão", 110, 146, 120);
    RbGeral = new QRadioButton(QStringLiteral("Geral"), cadastro);
    RbGeral->setObjectName(QStringLiteral("RbGeral"));
    RbGeral->setGeometry(110, 164, 70, 22);
    RbPerfil = new QRadioButton(QStringLiteral("Perfil"), cadastro);
    RbPerfil->setObjectName(QStringLiteral("RbPerfil"));
    RbPerfil->setGeometry(180, 164, 70, 22);
    rotulo(cadastro, "LblFilialT", "Filial:", 8, 192);
    DBFilial = campo(cadastro, "DBFilial", 8, 210, 50, 3);
    LblFilial = rotulo(cadastro, "LblFilial", "", 64, 212, 300);
    for (QLineEdit* e : {DBCodigo, DBNome})
        core::Maiusculas(e);
    VinculaCampo(DBCodigo, QStringLiteral("CODIGO"));
    VinculaCampo(DBCodCliente, QStringLiteral("COD_CLIENTE"));
    VinculaCampo(DBAtivo, QStringLiteral("ATIVO"));
    VinculaCampo(DBNome, QStringLiteral("NOME"));
    VinculaCampo(DBAdmissao, QStringLiteral("ADMISSAO"));
    VinculaCampo(DBCta, QStringLiteral("CTA_CORRENTE"));
    VinculaCampo(DBAgencia, QStringLiteral("AGENCIA"));
    VinculaCampo(DBComissao, QStringLiteral("COMISSAO"));
    VinculaCampo(DBFilial, QStringLiteral("FILIAL"));

    // The commission type is kept in the record while it is being typed; the rule tabs
    // follow it.
    for (QRadioButton* rb : {RbGeral, RbPerfil})
        QObject::connect(rb, &QRadioButton::toggled, this, [this, rb](bool ligado) {
            // A change of choice makes both buttons emit toggled, one going off and one coming on;
            // only the one coming on is handled.
            if (!ligado)
                return;
            db::DataSet& v = DM->Vendedor;
            // The field may be written only while the record is being inserted or edited. At other
            // times a click changes which tabs are visible and nothing in the record.
            if (v.state() == db::DataSetState::Insert || v.state() == db::DataSetState::Edit)
                v[QStringLiteral("TPCOMISSAO")] = rb == RbPerfil ? 1 : 0;
            // Starts at 1 because tab 0, Cadastro, is shown for both commission types.
            for (int i = 1; i < PG2->count(); ++i)
                PG2->setTabVisible(i, RbPerfil->isChecked());
        });
    // textChanged also fires when the field is filled by code, so the branch name follows a move
    // to another record as well as typing. An unknown code gives an empty label.
    QObject::connect(DBFilial, &QLineEdit::textChanged, this, [this](const QString& codigo) {
        LblFilial->setText(codigo.trimmed().isEmpty()
                               ? QString()
                               : DM->connection()
                                     .scalar(QStringLiteral("select nome from cliforn where tipo='X' and codigo=?"), {codigo})
                                     .toString());
    });
    Liga(BtnCliente, [this] {
        QString codigo, nome;
        if (core::escolheNoCadastro(QStringLiteral("Cadastro de Clientes"),
                                    QStringLiteral("select codigo,nome from cliforn where codigo='' and tipo='C' order by nome"),
                                    codigo, nome, this)) {
            DBCodCliente->setText(codigo);
            DM->Vendedor[QStringLiteral("COD_CLIENTE")] = codigo;
        }
    });

    for (AbaRegra& a : Abas)
        criaAba(a);
    // Connected once the tabs exist, so that building them opens no rules.
    QObject::connect(PG2, &QTabWidget::currentChanged, this, [this](int i) { MostraAba(i); });
    // Must come after the tabs are built, since it shows or hides those from 1 on.
    mostraTipo();
}

TFrmVend::~TFrmVend() = default;

// Builds one rule tab as two stacked pages: page 0 lists the rules and page 1 holds the entry
// fields. The entry fields are not tied to the dataset; AlteraRegra fills them and ConfirmaRegra
// copies them back.
void TFrmVend::criaAba(AbaRegra& a)
{
    const QString titulo = QString::fromUtf8(a.titulo);
    a.aba = new QWidget;
    a.aba->setObjectName(QStringLiteral("Tbs") + chaveDe(a.regra));
    PG2->addTab(a.aba, a.regra == RegraComissao::Secao ? QStringLiteral("% Seção") : QStringLiteral("%") + titulo);
    a.vendedor = rotulo(a.aba, "LblVendedor", "Vendedor:", 8, 4, 400);
    a.paginas = new QStackedWidget(a.aba);
    a.paginas->setGeometry(0, 24, 590, 280);

    auto* lista = new QWidget;
    rotulo(lista, "LblLista", "", 8, 0, 300)->setText(QStringLiteral("Comissão por ") + titulo);
    a.grade = new QTableView(lista);
    a.grade->setObjectName(QStringLiteral("Grade"));
    a.grade->setGeometry(8, 20, 570, 200);
    auto* modelo = new db::DataSetModel(a.regras, a.grade);
    modelo->setColumns({chaveDe(a.regra), QStringLiteral("NOME"), QStringLiteral("DESCMIN"),
                        QStringLiteral("DESCMAX"), QStringLiteral("COMISSAO")},
                       {titulo, QStringLiteral("Nome"), QStringLiteral("Desc Mínimo"), QStringLiteral("Desc Máximo"),
                        QStringLiteral("Comissão")});
    a.grade->setModel(modelo);
    a.incluir = core::CriaBotao(lista, "BtnIncluirRegra", "Incluir");
    a.alterar = core::CriaBotao(lista, "BtnAlterarRegra", "Alterar");
    a.excluir = core::CriaBotao(lista, "BtnExcluirRegra", "Excluir");
    int x = 8;
    for (QPushButton* b : {a.incluir, a.alterar, a.excluir}) {
        b->setGeometry(x, 226, 75, 24);
        x += 80;
    }
    a.paginas->addWidget(lista);

    auto* regra = new QWidget;
    a.tituloRegra = rotulo(regra, "LblTituloRegra", "", 8, 0, 400);
    rotulo(regra, "LblChave", "", 8, 24)->setText(titulo);
    // Customer codes may have up to 8 characters and the other keys up to 6, which fits the
    // lengths at which mostraNome starts looking for a name.
    a.chave = campo(regra, "EdtChave", 8, 42, 90, a.regra == RegraComissao::Cliente ? 8 : 6);
    core::Maiusculas(a.chave);
    a.nome = rotulo(regra, "LblNomeChave", "", 130, 44, 400);
    // A section is only typed, with its name found in the set already open, so its tab gets no
    // search button. The end of this method tests a.busca for that reason.
    if (a.regra != RegraComissao::Secao) {
        const char* letra = a.regra == RegraComissao::Editora ? "&F" : a.regra == RegraComissao::Produto ? "&P" : "&C";
        a.busca = core::CriaBotao(regra, "BtnBusca", letra);
        a.busca->setGeometry(100, 42, 24, 22);
    }
    rotulo(regra, "LblDescMin", "Desc Mínimo:", 8, 76);
    a.descMin = CriaCampoNumero(regra, "EdtDescMin");
    a.descMin->setGeometry(100, 74, 70, 22);
    rotulo(regra, "LblDescMax", "Desc Máximo:", 8, 104);
    a.descMax = CriaCampoNumero(regra, "EdtDescMax");
    a.descMax->setGeometry(100, 102, 70, 22);
    rotulo(regra, "LblComissaoRegra", "Comissão:", 8, 132);
    a.comissao = CriaCampoNumero(regra, "EdtComissao");
    a.comissao->setGeometry(100, 130, 70, 22);
    a.ok = core::CriaBotao(regra, "BtnOKRegra", "OK");
    a.ok->setGeometry(8, 170, 75, 24);
    a.sair = core::CriaBotao(regra, "BtnSairRegra", "Sair");
    a.sair->setGeometry(90, 170, 75, 24);
    a.paginas->addWidget(regra);

    // These handlers keep a reference to a, not a copy, so the elements of Abas must stay at the
    // same address for as long as the form lives.
    Liga(a.incluir, [this, &a] { IncluiRegra(a); });
    Liga(a.alterar, [this, &a] { AlteraRegra(a); });
    Liga(a.excluir, [this, &a] { ExcluiRegra(a); });
    Liga(a.ok, [this, &a] { ConfirmaRegra(a); });
    Liga(a.sair, [this, &a] { SaiRegra(a); });
    QObject::connect(a.grade, &QTableView::doubleClicked, this, [this, &a] { AlteraRegra(a); });
    // textEdited fires for typing but not for setText, so code that fills a.chave has to bring the
    // name up to date itself, as AlteraRegra and buscaChave do.
    QObject::connect(a.chave, &QLineEdit::textEdited, this, [this, &a] { mostraNome(a); });
    QObject::connect(a.chave, &QLineEdit::returnPressed, this, [this, &a] {
        // Enter starts a search on the product tab alone; on the others it does nothing here.
        if (a.regra == RegraComissao::Produto)
            buscaChave(a);
    });
    if (a.busca)
        Liga(a.busca, [this, &a] { buscaChave(a); });
}

// Reloads the rules of the salesperson on the form and brings the list page to the front, because
// an entry page left open would no longer match the reopened set.
void TFrmVend::abreRegras(AbaRegra& a)
{
    const TabelaRegra t = TabelaDaRegra(a.regra);
    a.regras->close();
    // Table and column names cannot be bound as parameters, so they are put into the text from
    // TabelaDaRegra, while the code is bound. Sorting by key and then descmax puts the discount
    // bands of one key together in rising order.
    a.regras->setSql(QStringLiteral("select * from %1 where vendedor=:v order by %2, descmax")
                         .arg(QString::fromLatin1(t.tabela), QString::fromLatin1(t.chave)));
    // Trimmed and in capitals, exactly as ConfirmaRegra stores it, so a rule just recorded is
    // found again.
    a.regras->setParam(QStringLiteral("v"), DBCodigo->text().trimmed().toUpper());
    a.regras->open();
    a.vendedor->setText(QStringLiteral("Vendedor: ") + DBNome->text());
    a.paginas->setCurrentIndex(0);
}

void TFrmVend::MostraAba(int indice)
{
    // Tab 0 has no rules, and Qt reports -1 when no tab is current; both are ignored. Tab 1 opens
    // Abas[0] and tab 4 opens Abas[3].
    if (indice >= 1 && indice <= int(Abas.size()))
        abreRegras(Abas[size_t(indice - 1)]);
}

// Runs at each keystroke in the key field. Publishers are looked up only at exactly 6 characters
// and customers from 6 on, which spares a query for each partial code; until then, or when nothing
// is found, the name is blank.
void TFrmVend::mostraNome(AbaRegra& a)
{
    const QString codigo = a.chave->text().trimmed();
    QString nome;
    switch (a.regra) {
    case RegraComissao::Secao:
        // The sections the screen opened at its creation.
        nome = DM->Secao.lookup(QStringLiteral("CODIGO"), {codigo}, QStringLiteral("NOME")).toString();
        break;
    case RegraComissao::Editora:
        if (codigo.size() == 6)
            nome = Bib::NomeCliforn(codigo, QStringLiteral("F"));
        break;
    case RegraComissao::Produto:
        nome = DM->connection().scalar(QStringLiteral("select title from livros where nbook=?"), {codigo}).toString();
        break;
    case RegraComissao::Cliente:
        if (codigo.size() >= 6)
            nome = Bib::BuscaNomeCliente(codigo);
        break;
    }
    a.nome->setText(nome);
}

// Fills the key from a search screen. Cancelling either kind of search leaves the typed key in
// place.
void TFrmVend::buscaChave(AbaRegra& a)
{
    if (a.regra == RegraComissao::Produto) {
        // A product by its code or ISBN; the catalog's search screen takes the rest.
        const QVariantMap r = core::escolheEmTela(
            {QStringLiteral("TfrmPesqTit"), {{QStringLiteral("EdtCod"), QStringLiteral("Text"), a.chave->text()}}}, this,
            QStringLiteral("BtnBusca"));
        // An empty or absent NBOOK means that nothing was chosen.
        if (!r.value(QStringLiteral("NBOOK")).toString().isEmpty())
            a.chave->setText(r.value(QStringLiteral("NBOOK")).toString());
        mostraNome(a);
        return;
    }
    // Only publisher and customer get this far: products have returned above, and the section tab
    // has neither the button nor the Enter search.
    const bool editora = a.regra == RegraComissao::Editora;
    QString codigo, nome;
    if (core::escolheNoCadastro(editora ? QStringLiteral("Cadastro de Fornecedores") : QStringLiteral("Cadastro de Clientes"),
                                editora ? QStringLiteral("select codigo,nome from cliforn where codigo='' and tipo='F' order by nome")
                                        : QStringLiteral("select codigo,nome from cliforn where codigo='' and tipo='C' order by nome"),
                                codigo, nome, this)) {
        a.chave->setText(codigo);
        a.nome->setText(nome);
    }
}

// The appended row stays pending in the dataset while the user types, until ConfirmaRegra posts it
// or SaiRegra cancels it. The fields are cleared by hand because they would otherwise still show
// the previous rule.
void TFrmVend::IncluiRegra(AbaRegra& a)
{
    a.regras->append();
    a.chave->clear();
    a.nome->clear();
    for (QLineEdit* e : {a.descMin, a.descMax, a.comissao})
        e->clear();
    a.tituloRegra->setText(QStringLiteral("Comissão por ") + QString::fromUtf8(a.titulo) + QStringLiteral(" - Inclusão"));
    a.paginas->setCurrentIndex(1);
    a.chave->setFocus();
}

void TFrmVend::AlteraRegra(AbaRegra& a)
{
    // A double click on the grid also leads here, so an empty list has to be ruled out.
    if (a.regras->isEmpty())
        return;
    // The Edit state set here is how ConfirmaRegra later tells a change from a new rule.
    a.regras->edit();
    a.chave->setText((*a.regras)[chaveDe(a.regra)].asString());
    mostraNome(a);
    MostraValor(a.descMin, (*a.regras)[QStringLiteral("DESCMIN")].asFloat(), 2);
    MostraValor(a.descMax, (*a.regras)[QStringLiteral("DESCMAX")].asFloat(), 2);
    MostraValor(a.comissao, (*a.regras)[QStringLiteral("COMISSAO")].asFloat(), 2);
    a.tituloRegra->setText(QStringLiteral("Comissão por ") + QString::fromUtf8(a.titulo) + QStringLiteral(" - Alteração"));
    a.paginas->setCurrentIndex(1);
}

// Removes the current row of the rule dataset once the user has agreed; with an empty list there
// is no question.
void TFrmVend::ExcluiRegra(AbaRegra& a)
{
    if (a.regras->isEmpty())
        return;
    if (ui::ui().message(QStringLiteral("Comissão por ") + QString::fromUtf8(a.titulo), QStringLiteral("Excluir este registro?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        == ui::Yes)
        a.regras->remove();
}

// Checks the entry first and writes to the row only afterwards, so a refusal leaves the pending
// row and the typed values as they were.
void TFrmVend::ConfirmaRegra(AbaRegra& a)
{
    const QString chave = a.chave->text().trimmed();
    const double descMin = ValorCampo(a.descMin), descMax = ValorCampo(a.descMax), comissao = ValorCampo(a.comissao);
    // The lower limit may be 0, since a band can start at no discount: 0 to 10 with a commission
    // of 5 is accepted. An upper limit or a commission of 0 counts as not filled in.
    if (chave.isEmpty() || descMax == 0 || comissao == 0) {
        ui::showMessage(QStringLiteral("O preenchimento de todos campos é obrigatório"));
        return;
    }
    const QString vendedor = DBCodigo->text().trimmed().toUpper();
    // Rules are stored under the salesperson's code, so they can be entered only once the form has
    // one.
    if (vendedor.isEmpty()) {
        ui::showMessage(QStringLiteral("Crie um código para o Vendedor antes de continuar"));
        return;
    }
    db::DataSet& r = *a.regras;
    const bool alterando = r.state() == db::DataSetState::Edit;
    // The old limits let FaixaSobreposta tell the rule being changed from the others: when 5 to 10
    // becomes 5 to 12, it receives 5 and 10 here. They must be read before the row is overwritten
    // below; for a new rule, -1 stands for no old band.
    const double minAntes = alterando ? r[QStringLiteral("DESCMIN")].asFloat() : -1;
    const double maxAntes = alterando ? r[QStringLiteral("DESCMAX")].asFloat() : -1;
    // Two bands holding one discount make their level give nothing at posting: the
    // user is told, and may mean it.
    if (FaixaSobreposta(DM->connection(), a.regra, vendedor, chave, descMin, descMax, minAntes, maxAntes))
        ui::warning(QStringLiteral("Esta faixa de desconto cruza outra deste vendedor para o mesmo código: "
                                   "um desconto nas duas não terá comissão por este nível."));
    r[QStringLiteral("VENDEDOR")] = vendedor;
    r[chaveDe(a.regra)] = chave;
    r[QStringLiteral("DESCMIN")] = descMin;
    r[QStringLiteral("DESCMAX")] = descMax;
    r[QStringLiteral("COMISSAO")] = comissao;
    r.post();
    // Reached only if post() succeeds; if it raises an exception, the entry page stays in front
    // with what was typed.
    a.paginas->setCurrentIndex(0);
}

// Leaves the entry page without recording. The cancel() is needed because the dataset has been in
// Insert or Edit since the page was opened.
void TFrmVend::SaiRegra(AbaRegra& a)
{
    a.regras->cancel();
    a.paginas->setCurrentIndex(0);
}

// The base class starts the new record, the defaults are then written to it, and CarregaCampos
// brings them to the screen, so this order must be kept. A TPCOMISSAO of 0 is the general
// commission, with no rule tabs.
void TFrmVend::Incluir()
{
    TFrmManPageControl::Incluir();
    db::DataSet& v = DM->Vendedor;
    v[QStringLiteral("ATIVO")] = true;
    v[QStringLiteral("FILIAL")] = core::principal().vFilial;
    v[QStringLiteral("TPCOMISSAO")] = 0;
    CarregaCampos();
    // DBCodigo is on the first tab, which must be in front before the field can take the focus.
    PG2->setCurrentIndex(0);
    DBCodigo->setFocus();
}

// Stops before the base class confirms the record, so with one of the three fields blank it stays
// open for completion.
void TFrmVend::Confirmar()
{
    if (DBCodigo->text().trimmed().isEmpty() || DBNome->text().trimmed().isEmpty() || DBFilial->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Os campos Código, Nome e Filial são obrigatórios"));
        DBCodigo->setFocus();
        return;
    }
    TFrmManPageControl::Confirmar();
}

// A salesperson still in use is kept. One row in ctr, in movfin or among the customers of cliforn
// is enough to refuse, and the base class goes on only when the three counts are 0. An empty table
// skips the counts and is left to the base class.
void TFrmVend::Excluir()
{
    db::DataSet& v = DM->Vendedor;
    if (!v.isEmpty()) {
        const QString codigo = v[QStringLiteral("CODIGO")].asString();
        db::Connection& c = DM->connection();
        for (const char* sql : {"select count(*) from ctr where vendedor=?", "select count(*) from movfin where vendedor=?",
                                "select count(*) from cliforn where tipo='C' and vendedor=?"})
            if (c.scalar(QString::fromLatin1(sql), {codigo}).toInt() > 0) {
                ui::warning(QStringLiteral("Há movimentação com este vendedor. Não é possível excluí-lo"),
                            QStringLiteral("Atenção:"));
                return;
            }
    }
    TFrmManPageControl::Excluir();
}

// Puts the form in picker mode. It must run before the form is shown, because formShow and
// formClose test selecao_ to decide whether to reopen the table.
void TFrmVend::DefinirBotoes(bool AbIncluir)
{
    TFrmManPageControl::DefinirBotoes(AbIncluir);
    selecao_ = true;
    reabreVendedores(true);
}

// Reopens the shared set with one of two filters: the active salespeople of the current branch, or
// everyone, inactive ones and other branches included. Other screens, such as TFrmSelVend, list
// whatever this leaves there.
void TFrmVend::reabreVendedores(bool soAtivos)
{
    db::Query& v = DM->Vendedor;
    v.close();
    if (soAtivos) {
        v.setSql(QStringLiteral("select * from vendedor where ativo=:a and filial=:f order by codigo"));
        v.setParam(QStringLiteral("a"), true);
        v.setParam(QStringLiteral("f"), core::principal().vFilial);
    } else {
        v.setSql(QStringLiteral("select * from vendedor order by codigo"));
    }
    v.open();
}

void TFrmVend::formShow()
{
    // The picker was reopened on the branch's active salespeople when it was set up.
    if (!selecao_)
        reabreVendedores(false);
    // Comes after the reopening, so the base class starts from the rows that will be shown.
    TFrmManPageControl::formShow();
}

// The base class closes first, on the rows the user was working with. The register then narrows
// the set again, so later users of DM->Vendedor do not meet inactive salespeople; a picker leaves
// the set alone, with the chosen row current.
void TFrmVend::formClose()
{
    TFrmManPageControl::formClose();
    if (!selecao_)
        reabreVendedores(true);
}

// Changes in the table are passed on from here, so the commission type and the rule tabs follow
// the record being shown.
void TFrmVend::TabelaMudou(db::DataSetChange mudanca)
{
    TFrmManPageControl::TabelaMudou(mudanca);
    mostraTipo();
}

// Shows the commission type of the current record; a closed or empty table counts as general.
void TFrmVend::mostraTipo()
{
    db::DataSet& v = DM->Vendedor;
    const bool perfil = v.active() && !v.isEmpty() && v[QStringLiteral("TPCOMISSAO")].asInteger() == 1;
    // Without the blockers, setChecked would run the toggled handler, which writes TPCOMISSAO
    // while a record is being edited, so merely showing a value could change it. With that handler
    // silent, the tabs have to be shown or hidden here as well.
    const QSignalBlocker g(RbGeral), p(RbPerfil);
    RbPerfil->setChecked(perfil);
    RbGeral->setChecked(!perfil);
    for (int i = 1; i < PG2->count(); ++i)
        PG2->setTabVisible(i, perfil);
}

} // namespace nvx::sales

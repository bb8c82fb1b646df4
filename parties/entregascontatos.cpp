/*
 * Builds two tabs, each with a list page and an entry page, and moves values between the entry
 * controls and a shared dataset. A table of controls and column names per tab lets one pair of
 * methods serve both: entra fills the controls and turns to the entry page, grava writes them
 * back, posts and returns to the list. The dataset goes into insert or edit state only inside
 * grava. On the address tab, the state chosen decides whether the city comes from a list read from
 * the database or from free text.
 */
#include "parties/entregascontatos.h"
#include "parties/constantesparte.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "parties/cidadesparte.h"
#include "parties/codigoparte.h"
#include "parties/fichaparte.h"
#include "parties/gravaparte.h"
#include "parties/tfrmpaises.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>

namespace nvx::parties {

using nvx::core::DM;

namespace {

// An edit of an entry page (not bound: the entry writes it on OK) with its label.
QLineEdit* livre(QWidget* pai, const char* nome, int maximo, int x, int y, const char* rotulo, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(maximo);
    // With an empty label the edit is not placed at all, so the caller has to set its geometry, as
    // montaEntrega does for DBCidE.
    if (*rotulo)
        ComRotulo(pai, x, y, rotulo, e, largura);
    return e;
}

} // namespace

// The entry page of a delivery address or a contact: its controls stand for the
// columns of the shared dataset, filled from the row and written back on OK.
struct EntregasContatos::Entrada {
    // Points at a dataset of DM, which this structure does not own.
    db::Query* ds;
    QString tabela;
    QStackedWidget* paginas;
    QWidget* lista;
    QWidget* ficha;
    QLabel* titulo;
    QString inclusao, alteracao;
    // Each control with the column it stands for. The first one receives the focus when the page
    // opens, so the order matters. A control type that entra and grava do not test for would be
    // skipped without notice.
    std::vector<std::pair<QWidget*, QString>> campos;
    // Set by entra and read by grava, to choose between a new row and the current one.
    bool inserindo = false;
};

EntregasContatos::Variante EntregasContatos::Cliente(std::function<void(int)> entregaGravada)
{
    // The values follow the order of the members of Variante; the address captions after the
    // callback keep their defaults.
    return {QStringLiteral("C"), true, true, QStringLiteral("Inclusão"), QStringLiteral("Alteração"),
            QStringLiteral("Contatos"), std::move(entregaGravada)};
}

EntregasContatos::Variante EntregasContatos::Fornecedor()
{
    // Without the country picker, DBPaisE and LblPaisE stay null, which is why other methods test
    // them before use.
    return {QStringLiteral("F"), false, false, QStringLiteral("Cadastro de Contatos - Inclusão"),
            QStringLiteral("Cadastro de Contatos - Alteração"), QStringLiteral("Cadastro de Contatos"), {}};
}

EntregasContatos::EntregasContatos(QWidget* dono, db::DataSet& parte, QLineEdit* codigo, Variante variante)
    : dono_(dono), parte_(parte), codigo_(codigo), variante_(std::move(variante))
{
    // The query is prepared once and reopened by carregaMune with another state each time.
    MUNE = std::make_unique<db::Query>(&DM->connection());
    MUNE->setSql(QStringLiteral("select codmun, municipio from municipios where uf=:uf order by municipio"));
    montaEntrega();
    montaContatos();
    // The buttons are looked up by name, so this must follow the building of the pages and the
    // names must match those given there. A name not found would put a null in verbos_, which
    // MostraVerbos dereferences.
    for (const char* nome : {"BtnIncEntrega", "BtnAltEntrega", "BtnExcEntrega"})
        verbos_.push_back(ListaEntrega->findChild<QWidget*>(QString::fromLatin1(nome)));
    for (const char* nome : {"BtnIncContatos", "BtnAltContatos", "BtnExcContatos"})
        verbos_.push_back(ListaContatos->findChild<QWidget*>(QString::fromLatin1(nome)));
    MostraVerbos();
}

EntregasContatos::Variante EntregasContatos::Presenteado(std::function<bool()> podeEditar)
{
    Variante v{QStringLiteral("C"), true, true, QStringLiteral("Inclusão"), QStringLiteral("Alteração"),
               QStringLiteral("Contatos"), {}};
    // These captions are set by name because they come after the callback and have defaults of
    // their own.
    v.entregaInclusao = QStringLiteral("Presenteados - Inclusão");
    v.entregaAlteracao = QStringLiteral("Presenteados - Alteração");
    v.entregaTitulo = QStringLiteral("Presenteados");
    v.podeEditar = std::move(podeEditar);
    return v;
}

bool EntregasContatos::editavel() const
{
    // When given, the predicate replaces the test on the party's row completely; `parte_` is then
    // not consulted.
    if (variante_.podeEditar)
        return variante_.podeEditar();
    return parte_.active() && parte_.editing();
}

void EntregasContatos::MostraVerbos()
{
    for (QWidget* b : verbos_)
        b->setEnabled(editavel());
}

// Defined here because Entrada and db::Query are incomplete types in the header, and unique_ptr
// needs them complete to delete them.
EntregasContatos::~EntregasContatos() = default;

void EntregasContatos::montaEntrega()
{
    // Created without a parent and not deleted by this class; it belongs to the Qt parent it is
    // later placed under.
    entrega_ = new QWidget;
    entrega_->setObjectName(QStringLiteral("Entrega"));
    GridEntrega = PaginasDaAba(entrega_, "Entrega", "GridEntrega", variante_.entregaTitulo.toUtf8().constData(), PCEntrega,
                               ListaEntrega,
                               FichaEntrega, DM->Entrega,
                               {QStringLiteral("CONTATOE"), QStringLiteral("ENDE"), QStringLiteral("CIDE")},
                               {QStringLiteral("Contato"), QStringLiteral("Endereço"), QStringLiteral("Cidade")},
                               {"BtnIncEntrega", "BtnAltEntrega", "BtnExcEntrega"},
                               {[this] { BtnIncEntregaClick(); }, [this] { BtnAltEntregaClick(); },
                                [this] { BtnExcEntregaClick(); }});
    ListaEntrega->setObjectName(QStringLiteral("ListaEntrega"));
    FichaEntrega->setObjectName(QStringLiteral("FichaEntrega"));

    auto* fe = FichaEntrega;
    LblEntrega = core::CriaRotulo(fe, "LblEntrega");
    LblEntrega->setGeometry(8, 4, 300, 16);
    auto* contato = livre(fe, "DBContatoE", 50, 8, 24, "Contato", 300);
    DBEndE = livre(fe, "DBEndE", 70, 316, 24, "Endereço", 300);
    auto* num = livre(fe, "DBNUME", 10, 624, 24, "Número", 60);
    auto* compl_ = livre(fe, "DBCOMPLE", 20, 8, 66, "Complemento", 160);
    auto* bairro = livre(fe, "DBBairroE", 20, 176, 66, "Bairro", 160);
    DBUFE = new QComboBox(fe);
    DBUFE->setObjectName(QStringLiteral("DBUFE"));
    DBUFE->addItems(EstadosParte());
    ComRotulo(fe, 344, 66, "Estado", DBUFE, 60);
    // The guard keeps entra from setting off a city query or an error message while it fills the
    // controls. DBUFE is also the context object, so the connection ends with it.
    QObject::connect(DBUFE, &QComboBox::currentIndexChanged, DBUFE, [this] {
        if (!carregando_)
            core::Protegido([this] { DBUFEChange(); });
    });
    saidaUFE_ = AoSair(DBUFE, [this] { DBUFEExit(); });
    DBCODMUNE = new QComboBox(fe);
    DBCODMUNE->setObjectName(QStringLiteral("DBCODMUNE"));
    ComRotulo(fe, 412, 66, "Cidade", DBCODMUNE, 240);
    // The free-text city shares the column and width of the city list, under the same label. Only
    // one of the two is shown at a time, depending on whether the state is "EX".
    DBCidE = livre(fe, "DBCidE", 50, 412, 66, "", 240);
    DBCidE->setGeometry(412, 82, 240, 22);
    DBCidE->hide();
    auto* cep = livre(fe, "DBCepE", 9, 8, 108, "CEP", 80);
    auto* tel = livre(fe, "DBTelE", 20, 96, 108, "Telefone", 120);
    std::vector<std::pair<QWidget*, QString>> campos{
        {contato, QStringLiteral("CONTATOE")}, {DBEndE, QStringLiteral("ENDE")},   {num, QStringLiteral("NUME")},
        {compl_, QStringLiteral("COMPLE")},    {bairro, QStringLiteral("BAIRROE")}, {DBUFE, QStringLiteral("UFE")},
        {DBCidE, QStringLiteral("CIDE")},      {DBCODMUNE, QStringLiteral("CODMUNE")}, {cep, QStringLiteral("CEPE")},
        {tel, QStringLiteral("TELE")}};
    // The country joins the column table only when its control exists, so a variant without it
    // never writes PAISE.
    if (variante_.paisEntrega) {
        DBPaisE = new QSpinBox(fe);
        DBPaisE->setObjectName(QStringLiteral("DBPaisE"));
        DBPaisE->setRange(0, 99999);
        ComRotulo(fe, 224, 108, "País", DBPaisE, 70);
        auto* bp = core::CriaBotao(fe, "BtnPaisE", "&P");
        bp->setGeometry(296, 124, 24, 22);
        LigaBotao(bp, [this] { BtnPaisEClick(); });
        LblPaisE = core::CriaRotulo(fe, "LblPaisE");
        LblPaisE->setGeometry(324, 126, 160, 16);
        campos.emplace_back(DBPaisE, QStringLiteral("PAISE"));
    }
    auto* ok = core::CriaBotao(fe, "BtnOKEntrega", "&OK");
    ok->setGeometry(8, 160, 75, 24);
    LigaBotao(ok, [this] { BtnOKEntregaClick(); });
    auto* sair = core::CriaBotao(fe, "BtnCancEntrega", "Sai&r");
    sair->setGeometry(90, 160, 75, 24);
    LigaBotao(sair, [this] { BtnCancEntregaClick(); });

    // Built last, since it copies the page and label pointers that the calls above have just set.
    endereco_ = std::make_unique<Entrada>(Entrada{&DM->Entrega, QStringLiteral("ENTREGA"), PCEntrega, ListaEntrega,
                                                  FichaEntrega, LblEntrega, variante_.entregaInclusao,
                                                  variante_.entregaAlteracao, std::move(campos)});
}

void EntregasContatos::montaContatos()
{
    contatos_ = new QWidget;
    contatos_->setObjectName(QStringLiteral("Contatos"));
    GridContatos = PaginasDaAba(contatos_, "Contatos", "GridContatos", "", PCContatos, ListaContatos, FichaContatos,
                                DM->Contatos, {QStringLiteral("NOME"), QStringLiteral("TELEFONE"), QStringLiteral("CELULAR")},
                                {QStringLiteral("Nome"), QStringLiteral("Telefone"), QStringLiteral("Celular")},
                                {"BtnIncContatos", "BtnAltContatos", "BtnExcContatos"},
                                {[this] { BtnIncContatosClick(); }, [this] { BtnAltContatosClick(); },
                                 [this] { BtnExcContatosClick(); }});
    ListaContatos->setObjectName(QStringLiteral("ListaContatos"));
    FichaContatos->setObjectName(QStringLiteral("FichaContatos"));

    auto* fc = FichaContatos;
    LblContatos = core::CriaRotulo(fc, "LblContatos");
    LblContatos->setGeometry(8, 4, 300, 16);
    DBNomeContatos = livre(fc, "DBNomeContatos", 50, 8, 24, "Nome", 300);
    auto* depto = livre(fc, "DBDeptoContatos", 30, 316, 24, "Depto", 160);
    auto* email = livre(fc, "DBEmailContatos", 70, 484, 24, "E-mail", 240);
    auto* cargo = livre(fc, "DBCargoContatos", 30, 8, 66, "Cargo", 160);
    auto* tel = livre(fc, "DBTelContatos", 20, 176, 66, "Telefone", 120);
    auto* cel = livre(fc, "DBCelContatos", 20, 304, 66, "Celular", 120);
    auto* nasc = new QDateEdit(fc);
    nasc->setObjectName(QStringLiteral("DBDtNascContatos"));
    // The minimum date doubles as "no date": Qt shows the special text, a blank, in its place, and
    // grava stores it as null. 1 January 1900 itself therefore cannot be recorded as a birth date.
    nasc->setMinimumDate(QDate(1900, 1, 1));
    nasc->setSpecialValueText(QStringLiteral(" "));
    ComRotulo(fc, 432, 66, "Dt Nasc", nasc, 110);
    auto* ok = core::CriaBotao(fc, "BtnOKContatos", "&OK");
    ok->setGeometry(8, 110, 75, 24);
    LigaBotao(ok, [this] { BtnOKContatosClick(); });
    auto* sair = core::CriaBotao(fc, "BtnCancContatos", "Sai&r");
    sair->setGeometry(90, 110, 75, 24);
    LigaBotao(sair, [this] { BtnCancContatosClick(); });
    // The name comes first so that it gets the focus, and it is also the one field that
    // BtnOKContatosClick requires.
    contato_ = std::make_unique<Entrada>(Entrada{
        &DM->Contatos, QStringLiteral("CONTATOS"), PCContatos, ListaContatos, FichaContatos, LblContatos,
        variante_.contatoInclusao, variante_.contatoAlteracao,
        {{DBNomeContatos, QStringLiteral("NOME")}, {depto, QStringLiteral("DEPTO")}, {email, QStringLiteral("EMAIL")},
         {cargo, QStringLiteral("CARGO")}, {tel, QStringLiteral("TELEFONE")}, {cel, QStringLiteral("CELULAR")},
         {nasc, QStringLiteral("DTNASC")}}});
}

// ---------------------------------------------------------------- the party's rows

void EntregasContatos::Abre(const QString& codigo)
{
    AbreSatelite(DM->Entrega, QStringLiteral("ENTREGA"), variante_.tipo, codigo);
    AbreSatelite(DM->Contatos, QStringLiteral("CONTATOS"), variante_.tipo, codigo);
}

void EntregasContatos::AbreEntregasVazias()
{
    db::Query& e = DM->Entrega;
    e.close();
    e.setCachedUpdates(false);
    // The condition is false for each row, so the query brings the columns of the table and no
    // data, leaving an open dataset that can take new rows.
    e.setSql(QStringLiteral("select * from entrega where 1=0"));
    e.setUpdateTable(QStringLiteral("ENTREGA"));
    e.open();
}

void EntregasContatos::Cancela()
{
    for (db::Query* q : {&DM->Entrega, &DM->Contatos}) {
        // A row still being typed is cancelled before its dataset may be closed.
        if (q->editing())
            q->cancel();
        // Cached updates mean the rows exist only in memory, so closing discards them. Without the
        // cache the dataset stays open, and rows already posted remain in the database.
        if (q->cachedUpdates()) {
            q->close();
            q->setCachedUpdates(false);
        }
    }
    PCEntrega->setCurrentWidget(ListaEntrega);
    PCContatos->setCurrentWidget(ListaContatos);
}

void EntregasContatos::Fecha()
{
    for (db::Query* q : {&DM->Entrega, &DM->Contatos}) {
        if (q->editing())
            q->cancel();
        // Unlike Cancela, this closes the dataset whether or not it was caching.
        q->close();
        q->setCachedUpdates(false);
    }
}

void EntregasContatos::entra(Entrada& e, bool inserindo)
{
    // Refuses without a message; callers that need to know look at which page is showing.
    if (!editavel())
        return;
    e.paginas->setCurrentWidget(e.ficha);
    db::Query& ds = *e.ds;
    // The dataset may have been closed, for instance by Cancela, so it is reopened on the code now
    // in the field.
    if (!ds.active())
        AbreSatelite(ds, e.tabela, variante_.tipo, codigo_->text().trimmed());
    // There is nothing to change in an empty dataset, so the list page comes back.
    if (!inserindo && ds.isEmpty()) {
        e.paginas->setCurrentWidget(e.lista);
        return;
    }
    e.inserindo = inserindo;
    e.titulo->setText(inserindo ? e.inclusao : e.alteracao);
    // Silences the state's change handler during the copy; whoever calls entra must then bring the
    // city controls into line.
    carregando_ = true;
    for (auto& [w, campo] : e.campos) {
        // A new row starts from null in each control: empty text, zero, or the minimum date.
        const QVariant v = inserindo ? QVariant() : ds[campo].value();
        if (auto* l = qobject_cast<QLineEdit*>(w))
            l->setText(v.toString());
        else if (auto* cb = qobject_cast<QComboBox*>(w))
            cb->setCurrentIndex(std::max(0, cb->findText(v.toString().trimmed())));
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            s->setValue(v.toInt());
        else if (auto* d = qobject_cast<QDateEdit*>(w))
            d->setDate(v.toDate().isValid() ? v.toDate() : d->minimumDate());
    }
    carregando_ = false;
    e.campos.front().first->setFocus();
}

void EntregasContatos::grava(Entrada& e)
{
    // Insert or edit state starts here, after the user has confirmed, and ends in this same call
    // by post or cancel.
    db::Query& ds = *e.ds;
    if (e.inserindo)
        ds.append();
    else
        ds.edit();
    try {
        for (auto& [w, campo] : e.campos) {
            if (auto* l = qobject_cast<QLineEdit*>(w))
                ds[campo] = l->text();
            else if (auto* cb = qobject_cast<QComboBox*>(w))
                ds[campo] = cb->itemData(0).isValid() || cb->count() == 0 ? cb->currentData() : QVariant(cb->currentText());
            else if (auto* s = qobject_cast<QSpinBox*>(w))
                ds[campo] = s->value();
            else if (auto* d = qobject_cast<QDateEdit*>(w))
                ds[campo] = d->date() == d->minimumDate() ? QVariant() : QVariant(d->date());
        }
        // The key is taken from the code field and the variant on each write, for a changed row as
        // well as a new one.
        ds[QStringLiteral("CODIGO")] = codigo_->text();
        ds[QStringLiteral("TIPO")] = variante_.tipo;
        ds.post();
    } catch (...) {
        // The failure may come from a field or from post, so the state is tested before
        // cancelling. The exception goes on to the caller and the page switch below is skipped,
        // which leaves the typed values on the entry page.
        if (ds.editing())
            ds.cancel();
        throw;
    }
    e.paginas->setCurrentWidget(e.lista);
}

// ---------------------------------------------------------------- delivery addresses

void EntregasContatos::carregaMune(const QString& uf)
{
    // Closed before the parameter changes, then opened again so that it runs for the new state.
    MUNE->close();
    MUNE->setParam(QStringLiteral("uf"), uf);
    MUNE->open();
    DBCODMUNE->clear();
    // Column 1, the name, is what the user sees, and column 0, the code, travels as the item's
    // data for grava. Qt selects the first item added to an empty list, so a state with cities
    // ends up on the first name.
    for (int r = 0; r < MUNE->recordCount(); ++r)
        DBCODMUNE->addItem(MUNE->valueAt(r, 1).toString(), MUNE->valueAt(r, 0));
}

void EntregasContatos::BtnIncEntregaClick()
{
    entra(*endereco_, true);
    // The change handler was silent during entra, so the city controls are set by hand.
    DBCidE->hide();
    DBCODMUNE->show();
    // The country's name is not in the column table, so entra does not clear it.
    if (LblPaisE)
        LblPaisE->clear();
}

void EntregasContatos::BtnAltEntregaClick()
{
    entra(*endereco_, false);
    // Still on the list page means entra refused or found no row, and the fields below must not be
    // read.
    if (PCEntrega->currentWidget() != FichaEntrega)
        return;
    db::Query& e = DM->Entrega;
    const QString uf = e[QStringLiteral("UFE")].asString().trimmed();
    const QString cidade = e[QStringLiteral("CIDE")].asString().trimmed();
    // Repeats what DBUFEChange would have done, since it was silenced while the state was being
    // set.
    DBCidE->setVisible(uf == kEX);
    DBCODMUNE->setVisible(uf != kEX);
    if (LblPaisE)
        LblPaisE->setText(TFrmPaises::Nome(e[QStringLiteral("PAISE")].asInteger()));
    if (uf == kEX || uf.isEmpty())
        return;
    carregaMune(uf);
    // The match ignores case, so a stored "Santos" finds "SANTOS" in the list.
    const int i = DBCODMUNE->findText(cidade, Qt::MatchFixedString);
    if (i >= 0) {
        DBCODMUNE->setCurrentIndex(i);
    } else if (!cidade.isEmpty()) {
        // On OK the list's choice replaces CIDE, so a stored name that the list lacks is reported
        // to the user, who has to choose.
        nvx::ui::showMessage(cidade + QStringLiteral(" não foi encontrada na tabela de cidades. Selecione o registro "
                                                     "correspondente"),
                             kAtencao);
    }
}

void EntregasContatos::BtnExcEntregaClick()
{
    // The tests run from left to right, so the question is asked only when there is a row that may
    // be deleted.
    if (editavel() && DM->Entrega.active() && !DM->Entrega.isEmpty()
        && nvx::ui::confirm(QStringLiteral("Excluir este registro?"), variante_.entregaTitulo))
        DM->Entrega.remove();
}

void EntregasContatos::BtnOKEntregaClick()
{
    // A street of spaces alone counts as missing. The focus returns to it in both variants, with
    // or without the message.
    if (DBEndE->text().trimmed().isEmpty()) {
        if (variante_.avisaSemEndereco)
            nvx::ui::showMessage(QStringLiteral("O endereço é obrigatório"));
        DBEndE->setFocus();
        return;
    }
    // The city of a Brazilian state is the one chosen in the list; abroad it has no code.
    if (DBUFE->currentText() == kEX)
        DBCODMUNE->clear();
    else if (DBCODMUNE->currentIndex() >= 0)
        DBCidE->setText(DBCODMUNE->currentText());
    grava(*endereco_);
    // Reached only if grava did not throw. NREG is read from the dataset's current row, the one
    // just posted.
    if (variante_.entregaGravada)
        variante_.entregaGravada(DM->Entrega[QStringLiteral("NREG")].asInteger());
}

void EntregasContatos::BtnCancEntregaClick()
{
    // Nothing to undo in the dataset, because entra only read from it. The typed values stay in
    // the controls until the next entra overwrites them.
    PCEntrega->setCurrentWidget(ListaEntrega);
}

void EntregasContatos::DBUFEChange()
{
    const QString uf = DBUFE->currentText();
    DBCidE->setVisible(uf == kEX);
    DBCODMUNE->setVisible(uf != kEX);
    // Abroad the city is free text, and a blank state has no cities to offer.
    if (uf == kEX || uf.isEmpty())
        return;
    carregaMune(uf);
    if (DBCODMUNE->count() > 0) {
        DBCODMUNE->setToolTip(QStringLiteral("Selecione a cidade desejada"));
    } else {
        nvx::ui::error(QStringLiteral("Digite um estado válido."), kAtencao);
        // Going back to the first item raises the change again and runs this method for that item.
        // It cannot loop, as Qt signals nothing when the index is already 0.
        DBUFE->setCurrentIndex(0);
        DBUFE->setFocus();
    }
}

bool EntregasContatos::DBUFEExit()
{
    // With the list page showing, the state passes without being looked up, so a hidden entry page
    // cannot hold the user back.
    return PCEntrega->currentWidget() != FichaEntrega || EstadoCadastrado(DBUFE);
}

void EntregasContatos::BtnPaisEClick()
{
    int codigo = 0;
    QString nome;
    // Without the country control the picker does not open at all. When the user gives up, the
    // country and its name stay as they were.
    if (!DBPaisE || !TFrmPaises::Escolhe(codigo, nome, dono_))
        return;
    DBPaisE->setValue(codigo);
    LblPaisE->setText(nome);
    DBPaisE->setFocus();
}

// ---------------------------------------------------------------- contacts

void EntregasContatos::BtnIncContatosClick()
{
    // No control of a contact depends on another, so entra does the whole job here and for a
    // change.
    entra(*contato_, true);
}

void EntregasContatos::BtnAltContatosClick()
{
    entra(*contato_, false);
}

void EntregasContatos::BtnExcContatosClick()
{
    // The same guards as for an address, with the variant's own caption on the question.
    if (editavel() && DM->Contatos.active() && !DM->Contatos.isEmpty()
        && nvx::ui::confirm(QStringLiteral("Excluir este registro?"), variante_.contatoExclusao))
        DM->Contatos.remove();
}

void EntregasContatos::BtnOKContatosClick()
{
    // Tested before grava, so a refused contact never puts the dataset into insert or edit state.
    if (DBNomeContatos->text().trimmed().isEmpty()) {
        nvx::ui::showMessage(QStringLiteral("O nome é obrigatório"));
        DBNomeContatos->setFocus();
        return;
    }
    grava(*contato_);
}

void EntregasContatos::BtnCancContatosClick()
{
    // As with an address, leaving the entry page is enough, since the row was not touched.
    PCContatos->setCurrentWidget(ListaContatos);
}

} // namespace nvx::parties

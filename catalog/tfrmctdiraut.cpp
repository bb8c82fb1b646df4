#include "catalog/tfrmctdiraut.h"

#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::catalog {

using nvx::core::DM;

namespace {

// A free function because its result is an argument to the base constructor, which runs before any
// member of the form exists. The query is handed over already open.
std::unique_ptr<db::Query> contratos()
{
    auto q = std::make_unique<db::Query>(&DM->connection());
    q->setSql(QStringLiteral("select * from ctdiraut order by contrato"));
    q->open();
    return q;
}

} // namespace

TFrmCtDirAut::TFrmCtDirAut(QWidget* parent) : TFrmManPageControl(contratos(), parent), ItDirAut(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCtDirAut"));
    setWindowTitle(QStringLiteral("Contratos de Direito Autoral"));
    resize(640, 480);
    Modelo()->setColumns({QStringLiteral("CONTRATO"), QStringLiteral("NBOOK"), QStringLiteral("NOME"), QStringLiteral("DTCAD")},
                         {QStringLiteral("Contrato"), QStringLiteral("Produto"), QStringLiteral("Nome"), QStringLiteral("Cadastro")});
    // With cached updates, post and remove change only the rows in memory. The cache is not
    // applied from here: Confirmar reads it and writes the rows with its own SQL.
    ItDirAut.setCachedUpdates(true);
    ItDirAut.setSql(QStringLiteral("select * from itdiraut where contrato = :contrato"));
    ItDirAut.addCalcField(QStringLiteral("NOMEAUTOR"), db::FieldType::String, 70);
    // Looks the name up with a query for each row calculated. The code is matched together with
    // tipo 'C', so the same code under another tipo is not taken. The field serves the grid and is
    // not saved.
    ItDirAut.onCalcFields = [](db::DataSet& d) {
        d[QStringLiteral("NOMEAUTOR")] =
            DM->connection()
                .scalar(QStringLiteral("select nome from cliforn where codigo = ? and tipo = 'C'"),
                        {d[QStringLiteral("AUTOR")].asString()})
                .toString();
    };

    auto* ficha = new QWidget(TbsFicha);
    ficha->setGeometry(8, 36, 620, 400);
    auto* g = new QGridLayout(ficha);
    DBContrato = new QLineEdit(ficha);
    DBContrato->setObjectName(QStringLiteral("DBContrato"));
    DBData = new QDateEdit(ficha);
    DBData->setObjectName(QStringLiteral("DBData"));
    DBData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DBNbook = new QLineEdit(ficha);
    DBNbook->setObjectName(QStringLiteral("DBNbook"));
    // Lets eventFilter see Enter in the product code.
    DBNbook->installEventFilter(this);
    core::Maiusculas(DBNbook);
    BtnProd = core::CriaBotao(ficha, "BtnProd", "&P");
    DBNome = new QLineEdit(ficha);
    DBNome->setObjectName(QStringLiteral("DBNome"));
    DBAtivo = new QCheckBox(QStringLiteral("Ativo"), ficha);
    DBAtivo->setObjectName(QStringLiteral("DBAtivo"));
    g->addWidget(core::CriaRotulo(ficha, "", "Contrato"), 0, 0);
    g->addWidget(DBContrato, 0, 1);
    g->addWidget(core::CriaRotulo(ficha, "", "Data"), 0, 2);
    g->addWidget(DBData, 0, 3);
    g->addWidget(DBAtivo, 0, 4);
    g->addWidget(core::CriaRotulo(ficha, "", "Produto"), 1, 0);
    g->addWidget(DBNbook, 1, 1);
    g->addWidget(BtnProd, 1, 2);
    g->addWidget(DBNome, 1, 3, 1, 2);
    VinculaCampo(DBContrato, QStringLiteral("CONTRATO"));
    VinculaCampo(DBData, QStringLiteral("DTCAD"));
    VinculaCampo(DBNbook, QStringLiteral("NBOOK"));
    VinculaCampo(DBNome, QStringLiteral("NOME"));
    VinculaCampo(DBAtivo, QStringLiteral("ATIVO"));

    // The contract's authors: their list and the record of one.
    PgAutores = new QStackedWidget(ficha);
    PgAutores->setObjectName(QStringLiteral("PgAutores"));
    auto* lista = new QWidget;
    auto* ll = new QVBoxLayout(lista);
    GrdAutor = new QTableView(lista);
    GrdAutor->setObjectName(QStringLiteral("GrdAutor"));
    GrdAutor->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdAutor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Reads ItDirAut, a member of the form, which is why the destructor removes this model by
    // hand.
    modeloAutores_ = new db::DataSetModel(&ItDirAut, GrdAutor);
    modeloAutores_->setColumns({QStringLiteral("AUTOR"), QStringLiteral("NOMEAUTOR"), QStringLiteral("ACERTO"),
                                QStringLiteral("PERCDIR")},
                               {QStringLiteral("Autor"), QStringLiteral("Nome"), QStringLiteral("Acerto"), QStringLiteral("%")});
    GrdAutor->setModel(modeloAutores_);
    ll->addWidget(GrdAutor);
    auto* bl = new QHBoxLayout;
    BtnIncAutor = core::CriaBotao(lista, "BtnIncAutor", "&Incluir", 3);
    BtnAltAutor = core::CriaBotao(lista, "BtnAltAutor", "&Alterar", 8);
    BtnExcAutor = core::CriaBotao(lista, "BtnExcAutor", "&Excluir", 1);
    for (QPushButton* b : {BtnIncAutor, BtnAltAutor, BtnExcAutor})
        bl->addWidget(b);
    ll->addLayout(bl);
    // Added first, so the list is page 0 and the record page 1. The methods below switch pages by
    // these numbers, so the order of the two addWidget calls matters.
    PgAutores->addWidget(lista);
    auto* registro = new QWidget;
    auto* lr = new QGridLayout(registro);
    // The author's edits are not bound to fields as the contract's are: mostraAutor fills them and
    // BtnOKAutorClick reads them back.
    DBAutor = new QLineEdit(registro);
    DBAutor->setObjectName(QStringLiteral("DBAutor"));
    BtnAutor = core::CriaBotao(registro, "BtnAutor", "&A");
    DBAcerto = new QComboBox(registro);
    DBAcerto->setObjectName(QStringLiteral("DBAcerto"));
    // The blank first entry stands for a term not yet chosen, which BtnOKAutorClick refuses.
    DBAcerto->addItems({QString(), QStringLiteral("Mensal"), QStringLiteral("Bimestral"), QStringLiteral("Trimestral"),
                        QStringLiteral("Semestral"), QStringLiteral("Anual")});
    DBPerc = new QLineEdit(registro);
    DBPerc->setObjectName(QStringLiteral("DBPerc"));
    DBObs = new QPlainTextEdit(registro);
    DBObs->setObjectName(QStringLiteral("DBObs"));
    BtnOKAutor = core::CriaBotao(registro, "BtnOKAutor", "&OK", 9);
    BtnCancAutor = core::CriaBotao(registro, "BtnCancAutor", "Sai&r", 2);
    lr->addWidget(core::CriaRotulo(registro, "", "Autor"), 0, 0);
    lr->addWidget(DBAutor, 0, 1);
    lr->addWidget(BtnAutor, 0, 2);
    lr->addWidget(core::CriaRotulo(registro, "", "Acerto"), 1, 0);
    lr->addWidget(DBAcerto, 1, 1);
    lr->addWidget(core::CriaRotulo(registro, "", "% Direito"), 2, 0);
    lr->addWidget(DBPerc, 2, 1);
    lr->addWidget(core::CriaRotulo(registro, "", "Observações"), 3, 0);
    lr->addWidget(DBObs, 3, 1, 1, 2);
    lr->addWidget(BtnOKAutor, 4, 1);
    lr->addWidget(BtnCancAutor, 4, 2);
    PgAutores->addWidget(registro);
    g->addWidget(PgAutores, 2, 0, 1, 5);
    LISTA_IMAGENS(this);

    Liga(BtnProd, [this] { BtnProdClick(); });
    Liga(BtnIncAutor, [this] { BtnIncAutorClick(); });
    Liga(BtnAltAutor, [this] { BtnAltAutorClick(); });
    Liga(BtnExcAutor, [this] { BtnExcAutorClick(); });
    Liga(BtnOKAutor, [this] { BtnOKAutorClick(); });
    Liga(BtnCancAutor, [this] { BtnCancAutorClick(); });
    Liga(BtnAutor, [this] { BtnAutorClick(); });
    // Moves to the clicked row first, because BtnAltAutorClick works on the current record: row 2
    // is record 3. Outside an edit of the contract, only the move happens.
    connect(GrdAutor, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        ItDirAut.setRecNo(i.row() + 1);
        BtnAltAutorClick();
    });
    // Connected after setModel, which gives the view a new selection model. The dataset follows
    // the grid's row except during an edit, so that a change of row cannot take it off the author
    // being entered.
    connect(GrdAutor->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && !ItDirAut.editing())
            ItDirAut.setRecNo(i.row() + 1);
    });
}

// Members are destroyed before the base QWidget deletes the child widgets, so ItDirAut would be
// gone while the grid still held a model reading it. The grid is detached and the model deleted
// while the dataset exists.
TFrmCtDirAut::~TFrmCtDirAut()
{
    GrdAutor->setModel(nullptr);
    delete modeloAutores_;
}

bool TFrmCtDirAut::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the product code runs the lookup and goes no further; other events pass to the base
    // form.
    if (watched == DBNbook && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            BtnProdClick();
            return true;
        }
    }
    return TFrmManPageControl::eventFilter(watched, event);
}

// Loads the contract's authors and shows their list. acao enables the number, date and product,
// which are open only for a new contract.
void TFrmCtDirAut::AbreAutor(bool acao)
{
    for (QWidget* w : std::initializer_list<QWidget*>{DBContrato, DBData, DBNbook, BtnProd})
        w->setEnabled(acao);
    ItDirAut.close();
    // A contract being inserted has no number to search by yet, so 0 is used; contract 15 loads
    // the rows whose contrato is 15. The query is closed before its parameter changes, which also
    // drops authors left from the previous contract.
    const bool novo = Tabela()->state() == db::DataSetState::Insert;
    ItDirAut.setParam(QStringLiteral("contrato"), novo ? 0 : Tabela()->fieldByName(QStringLiteral("CONTRATO")).asInteger());
    ItDirAut.open();
    PgAutores->setCurrentIndex(0);
}

void TFrmCtDirAut::Incluir()
{
    // The base must start the insertion first: the defaults need a row to go into, and AbreAutor
    // looks for the Insert state. CarregaCampos then brings the defaults into the edits.
    TFrmManPageControl::Incluir();
    Tabela()->fieldByName(QStringLiteral("DTCAD")).setValue(QDate::currentDate());
    Tabela()->fieldByName(QStringLiteral("ATIVO")).setValue(true);
    CarregaCampos();
    AbreAutor(true);
    DBContrato->setFocus();
}

void TFrmCtDirAut::Alterar()
{
    TFrmManPageControl::Alterar();
    // The authors are loaded only if the base really went to the card.
    if (NaFicha())
        AbreAutor(false);
}

void TFrmCtDirAut::GrdManutencaoDblClick()
{
    TFrmManPageControl::GrdManutencaoDblClick();
    if (NaFicha())
        AbreAutor(false);
}

void TFrmCtDirAut::Visualizar()
{
    TFrmManPageControl::Visualizar();
    AbreAutor(false);
}

void TFrmCtDirAut::BtnProdClick()
{
    const QString codigo = DBNbook->text().trimmed();
    // Without a code, or outside an edit, nothing is looked up and the row stays as it is.
    if (codigo.isEmpty() || !Tabela()->editing())
        return;
    db::Query lv(&DM->connection());
    lv.setSql(QStringLiteral("select title, edition from livros where nbook = :nbook"));
    lv.setParam(QStringLiteral("nbook"), codigo);
    lv.open();
    if (lv.isEmpty()) {
        ui::warning(QStringLiteral("Código não encontrado!"));
        return;
    }
    Tabela()->fieldByName(QStringLiteral("NBOOK")).setValue(codigo);
    // Title and edition are joined: title "Atlas" with edition "3" gives "Atlas 3 ed".
    const QString nome = lv.fieldByName(QStringLiteral("TITLE")).asString().trimmed() + QLatin1Char(' ')
                         + lv.fieldByName(QStringLiteral("EDITION")).asString().trimmed() + QStringLiteral(" ed");
    Tabela()->fieldByName(QStringLiteral("NOME")).setValue(nome);
    // The values went into the row, not the edits, so the edits are loaded again to show them.
    CarregaCampos();
}

// Expects ItDirAut already in append or edit: it copies the record into the edits and turns to the
// record page.
void TFrmCtDirAut::mostraAutor()
{
    DBAutor->setText(ItDirAut[QStringLiteral("AUTOR")].asString());
    DBAcerto->setCurrentText(ItDirAut[QStringLiteral("ACERTO")].asString());
    const db::Field& p = ItDirAut[QStringLiteral("PERCDIR")];
    // A null percentage, as in a new record, shows as blank and not as 0.
    DBPerc->setText(p.isNull() ? QString() : QString::number(p.asFloat()));
    DBObs->setPlainText(ItDirAut[QStringLiteral("OBS")].asString());
    PgAutores->setCurrentIndex(1);
    DBAutor->setFocus();
}

void TFrmCtDirAut::BtnIncAutorClick()
{
    // Authors can be added only while the contract is being edited; otherwise the list is just for
    // reading.
    if (!Tabela()->editing())
        return;
    ItDirAut.append();
    mostraAutor();
}

void TFrmCtDirAut::BtnAltAutorClick()
{
    if (!Tabela()->editing() || ItDirAut.isEmpty())
        return;
    ItDirAut.edit();
    mostraAutor();
}

void TFrmCtDirAut::BtnExcAutorClick()
{
    if (!Tabela()->editing() || ItDirAut.isEmpty())
        return;
    // Takes the row out of the cache only. The table changes when the contract is confirmed, and
    // cancelling the contract brings the author back.
    if (ui::ui().message(QStringLiteral("Autores"), QStringLiteral("Excluir este registro?"), ui::Icon::Question,
                         ui::Yes | ui::No)
        == ui::Yes)
        ItDirAut.remove();
}

// Checks the typed author and posts it to the cache. On a refusal the dataset stays in edit and
// the record page stays open, which is how Confirmar knows that it failed.
void TFrmCtDirAut::BtnOKAutorClick()
{
    if (!ItDirAut.editing())
        return;
    QString perc = DBPerc->text().trimmed();
    // A decimal comma becomes a point before the conversion: "12,5" is read as 12.5. "1.234,5"
    // turns into "1.234.5", which is no number and is refused.
    perc.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double p = perc.toDouble(&ok);
    if (DBAutor->text().trimmed().isEmpty() || !ok || p == 0 || DBAcerto->currentText().isEmpty()) {
        ui::warning(QStringLiteral("Preencha todos os campos antes de continuar"));
        DBAutor->setFocus();
        return;
    }
    bool numero = false;
    // Taken from the edit as typed, so an author cannot be kept before the contract has a whole
    // number.
    const int contrato = DBContrato->text().trimmed().toInt(&numero);
    if (!numero) {
        ui::warning(QStringLiteral("'%1' não é um valor inteiro válido").arg(DBContrato->text().trimmed()));
        return;
    }
    ItDirAut[QStringLiteral("CONTRATO")] = contrato;
    ItDirAut[QStringLiteral("AUTOR")] = DBAutor->text().trimmed();
    ItDirAut[QStringLiteral("ACERTO")] = DBAcerto->currentText();
    ItDirAut[QStringLiteral("PERCDIR")] = p;
    ItDirAut[QStringLiteral("OBS")] = DBObs->toPlainText();
    ItDirAut.post();
    PgAutores->setCurrentIndex(0);
}

void TFrmCtDirAut::BtnCancAutorClick()
{
    // Gives up the record in progress; authors already posted to the cache remain.
    if (ItDirAut.editing())
        ItDirAut.cancel();
    PgAutores->setCurrentIndex(0);
}

void TFrmCtDirAut::BtnAutorClick()
{
    core::PresetTela p{QStringLiteral("TFrmCadAut"), {}};
    const QVariantMap escolhido = core::escolheEmTela(p, this, QStringLiteral("BtnAutorClick"));
    const QString codigo = escolhido.value(QStringLiteral("CODIGO")).toString().trimmed();
    // Leaving the picker without a choice gives an empty code, and what was typed is kept.
    if (!codigo.isEmpty())
        DBAutor->setText(codigo);
}

void TFrmCtDirAut::Confirmar()
{
    if (!Tabela()->editing()) {
        TFrmManPageControl::Confirmar();
        return;
    }
    // An author still open is accepted first. If it is still in edit afterwards it was refused, so
    // nothing is saved and the user can correct it.
    if (ItDirAut.editing())
        BtnOKAutorClick();
    if (ItDirAut.editing())
        return;
    // Read while the row is still the one being edited, for use in the statements after the base
    // has confirmed it.
    const int contrato = Tabela()->fieldByName(QStringLiteral("CONTRATO")).asInteger();
    db::Connection& c = DM->connection();
    {
        // The contract and its authors, together.
        db::Transaction t(c);
        TFrmManPageControl::Confirmar();
        // The stored authors are replaced as a whole, so additions, changes and removals need no
        // separate handling: with three stored and one removed, three are deleted and two
        // inserted. Each row takes the contract's final number: authors entered under 15 go in
        // under 16 if the number was changed since.
        c.exec(QStringLiteral("delete from itdiraut where contrato = ?"), {contrato});
        for (ItDirAut.first(); !ItDirAut.eof(); ItDirAut.next())
            c.exec(QStringLiteral("insert into itdiraut (contrato, autor, acerto, percdir, obs) values (?, ?, ?, ?, ?)"),
                   {contrato, ItDirAut[QStringLiteral("AUTOR")].asString(), ItDirAut[QStringLiteral("ACERTO")].asString(),
                    ItDirAut[QStringLiteral("PERCDIR")].asFloat(), ItDirAut[QStringLiteral("OBS")].value()});
        t.commit();
    }
    // The rows are written by now, so the cache can go.
    ItDirAut.close();
}

void TFrmCtDirAut::Cancelar()
{
    // Closing drops the cached author changes; none of them had reached the table.
    ItDirAut.close();
    TFrmManPageControl::Cancelar();
}

} // namespace nvx::catalog

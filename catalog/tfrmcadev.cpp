/*
 * Runs the registration screen for used books, with a list page over DM->PesqLv and a record page
 * over DM->LV. Filtering fills PesqLv; including, changing and viewing go through AbreLv, which
 * loads one product into LV, and encerraFicha leads back to the list. carregaFicha copies LV to
 * the widgets with carregando_ raised, and the widgets' signals copy what is typed back only while
 * LV is being edited. Product data is validated and saved from LV, not from the widgets. Both
 * datasets belong to DM, so they outlive the form.
 */
#include "catalog/tfrmcadev.h"
#include "catalog/textoscatalogo.h"

#include "catalog/acoesproduto.h"
#include "catalog/copiausado.h"
#include "catalog/gravacaoproduto.h"
#include "catalog/listacadastro.h"
#include "catalog/nomecodigo.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_esgotado.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/dvs.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include "stock/lancamento/lancamentoestoque.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::catalog {

using nvx::core::DM;

namespace {

// Stands in NBOOK while the product has no number. novaLinha and DBCodExit write it, and Confirmar
// swaps it for the result of ProximoNbook, putting it back if the save fails.
const QString kGerar = QStringLiteral("GERAR");

// Gives the field of the open record itself, so assigning to the result changes DM->LV. Callers
// write through it only while LV is in edit or insert state.
db::Field& campoLV(const char* coluna)
{
    return DM->LV.fieldByName(QString::fromLatin1(coluna));
}

// Trimmed, so a column holding only blanks counts as empty in valida and Confirmar.
QString textoLV(const char* coluna)
{
    return campoLV(coluna).asString().trimmed();
}

// Goes by the column's type and not by what was typed, so a code made of digits in a text column
// keeps its leading zeros.
bool colunaNumerica(const db::Field& f)
{
    return f.type() == db::FieldType::Float || f.type() == db::FieldType::Currency
           || f.type() == db::FieldType::Integer || f.type() == db::FieldType::LargeInt;
}

// A number typed with the program's decimal comma (a dot is taken too); null when blank.
QVariant numero(const QString& s)
{
    // Blank and unreadable text both give a null value, so clearing a price empties the column
    // instead of storing 0.
    QString t = s.trimmed();
    if (t.isEmpty())
        return {};
    // Dots go out as thousands marks before the comma becomes the decimal point: "1.234,50" turns
    // into "1234,50" and then 1234.5. In the opposite order the decimal point would be removed
    // too, giving 123450.
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? QVariant(v) : QVariant();
}

} // namespace

// Needs DM to exist already. PesqLv is handed to the base form and closed, so no earlier search
// shows up. Widgets are created first and linked next; BtnLimparClick and carregaConservacao come
// last because they work on those widgets.
TFrmCadEV::TFrmCadEV(QWidget* parent) : TFrmManPageControl(&DM->PesqLv, parent)
{
    setObjectName(QStringLiteral("FrmCadEV"));
    setWindowTitle(QStringLiteral("Cadastro de Livros Usados"));
    resize(800, 600);
    DM->PesqLv.close();
    if (!DM->Tipo_Produto.active())
        DM->Tipo_Produto.open();
    // Closed and reopened so that the sections are read again, while Tipo_Produto is opened only
    // when it is not open yet.
    DM->Secao.close();
    DM->Secao.open();
    Modelo()->setColumns({QStringLiteral("NBOOK"), QStringLiteral("ISBN1"), QStringLiteral("AUTHOR"), QStringLiteral("TITLE"),
                          QStringLiteral("EDITION"), QStringLiteral("ANO"), QStringLiteral("STATCD"), QStringLiteral("SELLPR"),
                          QStringLiteral("DISP")},
                         {QStringLiteral("Código"), QStringLiteral("ISBN"), QStringLiteral("Autor"), QStringLiteral("Título"),
                          QStringLiteral("Ed"), QStringLiteral("Ano"), QStringLiteral("St"), QStringLiteral("Pr Venda"),
                          QStringLiteral("Disp")});

    // List criteria in a row of their own below the search field (code or ISBN),
    // clear of the verbs above, the selection ones included.
    LbPesquisa->setText(QStringLiteral("Código/ISBN:"));
    auto* criterios = new QWidget(Painel);
    auto* gc = new QGridLayout(criterios);
    gc->setContentsMargins(0, 0, 0, 0);
    // Puts a caption in column c and its field in c + 1, so the two pairs of a row use columns 0
    // to 3 and leave 4 for the names found and 5 and 6 for the buttons. The event filter is what
    // lets eventFilter see Enter in these fields.
    const auto criterio = [&](const char* nomeCampo, const char* rotulo, int l, int c) {
        gc->addWidget(core::CriaRotulo(criterios, "", rotulo), l, c);
        auto* e = new QLineEdit(criterios);
        e->setObjectName(QString::fromLatin1(nomeCampo));
        core::Maiusculas(e);
        e->installEventFilter(this);
        gc->addWidget(e, l, c + 1);
        return e;
    };
    EdtAutor = criterio("EdtAutor", "Autor:", 0, 0);
    EdtTitulo = criterio("EdtTitulo", "Título:", 1, 0);
    EdtEdit = criterio("EdtEdit", "Editora:", 0, 2);
    LblEdit = core::CriaRotulo(criterios, "LblEdit");
    gc->addWidget(LblEdit, 0, 4);
    EdtEspec = criterio("EdtEspec", "Espec:", 1, 2);
    LblEspec = core::CriaRotulo(criterios, "LblEspec");
    gc->addWidget(LblEspec, 1, 4);
    BtnFiltrar = core::CriaBotao(criterios, "BtnFiltrar", "&Filtrar");
    BtnLimpar = core::CriaBotao(criterios, "BtnLimpar", "&Limpar");
    BtnUsado = core::CriaBotao(criterios, "BtnUsado", "&Usado");
    LblQtde = core::CriaRotulo(criterios, "LblQtde", "Qtde: 0");
    gc->addWidget(BtnFiltrar, 0, 5);
    gc->addWidget(BtnLimpar, 1, 5);
    gc->addWidget(BtnUsado, 0, 6);
    gc->addWidget(LblQtde, 1, 6);
    Painel->setFixedHeight(150);
    criterios->setGeometry(8, 86, 780, 58);
    // Lets eventFilter notice when the focus leaves the search field, which starts a search.
    EdtPesquisa->installEventFilter(this);

    // Record page: two tabs.
    PgcFicha = new QTabWidget(TbsFicha);
    PgcFicha->setObjectName(QStringLiteral("PgcFicha"));
    PgcFicha->setGeometry(8, 36, 780, 420);
    auto* dados = new QWidget;
    auto* g = new QGridLayout(dados);
    int linha = 0;
    // Places caption, field and optional extra side by side from col onwards, in the row linha. It
    // does not advance linha, so two calls can share a row and the caller steps to the next one.
    const auto poe = [&](const char* rotulo, QWidget* w, int col = 0, QWidget* extra = nullptr) {
        g->addWidget(core::CriaRotulo(dados, "", rotulo), linha, col);
        g->addWidget(w, linha, col + 1);
        if (extra)
            g->addWidget(extra, linha, col + 2);
    };
    DBCod = campo(dados, "DBCod", "NBOOK");
    DBISBN = campo(dados, "DBISBN", "ISBN1");
    BtnISBN = core::CriaBotao(dados, "BtnISBN", "&I");
    poe("Código", DBCod);
    poe("ISBN/Cod. Barras", DBISBN, 2, BtnISBN);
    ++linha;
    DBEdit = campo(dados, "DBEdit", "PUBLISHER");
    LblEditora = core::CriaRotulo(dados, "LblEditora");
    poe("Editora", DBEdit, 0, LblEditora);
    ++linha;
    DbForn = campo(dados, "DbForn", "SUPPLIER");
    LblForn = core::CriaRotulo(dados, "LblForn");
    poe("Fornec", DbForn, 0, LblForn);
    ++linha;
    DBAuthor = campo(dados, "DBAuthor", "AUTHOR");
    DBAutor = campo(dados, "DBAutor", "AUTOR");
    poe("Autor Reduz", DBAuthor);
    poe("Autor Compl", DBAutor, 2);
    ++linha;
    DBTitle = campo(dados, "DBTitle", "TITLE");
    DBColecao = campo(dados, "DBColecao", "COLECAO");
    poe("Título", DBTitle);
    poe("Coleção", DBColecao, 2);
    ++linha;
    DBEdition = campo(dados, "DBEdition", "EDITION");
    DBVolume = campo(dados, "DBVolume", "VOLUME");
    poe("Edição", DBEdition);
    poe("Volume", DBVolume, 2);
    ++linha;
    DBAno = campo(dados, "DBAno", "ANO");
    DBEspec = campo(dados, "DBEspec", "SUBJ1");
    LblEspec1 = core::CriaRotulo(dados, "LblEspec1");
    poe("Ano", DBAno);
    poe("Esp/Estante", DBEspec, 2, LblEspec1);
    ++linha;
    DBStatus = campo(dados, "DBStatus", "STATCD");
    LblStatus = core::CriaRotulo(dados, "LblStatus");
    DBSellPr = campo(dados, "DBSellPr", "SELLPR");
    poe("Status", DBStatus, 0, LblStatus);
    // Starts at column 3 and not 2, because LblStatus already takes column 2 of this row.
    poe("Pr Venda", DBSellPr, 3);
    ++linha;
    // A label and not a field: the list price is only shown, and carregaFicha fills it from LIST.
    LblList = core::CriaRotulo(dados, "LblList");
    DBQtPag = campo(dados, "DBQtPag", "QTPAG");
    DBPeso = campo(dados, "DBPeso", "PESO");
    poe("Pr Lista", LblList);
    poe("Páginas", DBQtPag, 2);
    ++linha;
    poe("Peso (g)", DBPeso);
    DBFormato = campo(dados, "DBFormato", "FORMATO");
    poe("Formato", DBFormato, 2);
    ++linha;
    DBTipoProd = campo(dados, "DBTipoProd", "TPPROD");
    DBSecao = campo(dados, "DBSecao", "CST");
    poe("Tipo", DBTipoProd);
    poe("Seção", DBSecao, 2);
    ++linha;
    RGOrigem = new QComboBox(dados);
    RGOrigem->setObjectName(QStringLiteral("RGOrigem"));
    // The text is what the user sees and the item data is the code stored in DI; RGEncad does the
    // same for BINDING. Index 0 is also where carregaFicha falls back for a code not in the list,
    // so the order of the items matters.
    RGOrigem->addItem(QStringLiteral("Nacional"), QStringLiteral("D"));
    RGOrigem->addItem(QStringLiteral("Importado"), QStringLiteral("I"));
    RGEncad = new QComboBox(dados);
    RGEncad->setObjectName(QStringLiteral("RGEncad"));
    RGEncad->addItem(QStringLiteral("Brochura"), QStringLiteral("P"));
    RGEncad->addItem(QStringLiteral("Capa Dura"), QStringLiteral("C"));
    RGEncad->addItem(QStringLiteral("Espiral"), QStringLiteral("S"));
    poe("Origem", RGOrigem);
    poe("Encadernação", RGEncad, 2);
    ++linha;
    CkAtivo = new QCheckBox(QStringLiteral("Produto Ativo"), dados);
    CkAtivo->setObjectName(QStringLiteral("CkAtivo"));
    g->addWidget(CkAtivo, linha, 1);
    PgcFicha->addTab(dados, QStringLiteral("Dados Cadastrais"));

    auto* conserv = new QWidget;
    auto* lc = new QVBoxLayout(conserv);
    Grd = new QTableWidget(conserv);
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setColumnCount(2);
    Grd->setHorizontalHeaderLabels({QStringLiteral("Incluir"), QStringLiteral("Descrição")});
    Grd->horizontalHeader()->setStretchLastSection(true);
    // Stops typing in the cells only; the ticks can still be clicked, as their items are user
    // checkable.
    Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lc->addWidget(Grd, 1);
    BtnConservacao = core::CriaBotao(conserv, "BtnConservacao", "Adicionar detalhes marcados");
    lc->addWidget(BtnConservacao);
    DBConservacao = new QPlainTextEdit(conserv);
    DBConservacao->setObjectName(QStringLiteral("DBConservacao"));
    lc->addWidget(DBConservacao, 1);
    PgcFicha->addTab(conserv, QStringLiteral("Estado de Conservação"));

    // Stock box.
    auto* estoque = new QWidget(TbsFicha);
    auto* le = new QHBoxLayout(estoque);
    le->addWidget(core::CriaRotulo(estoque, "", "Estoque - Disponível:"));
    LblDisp = core::CriaRotulo(estoque, "LblDisp", "0");
    le->addWidget(LblDisp);
    AjEstoque = new QCheckBox(QStringLiteral("Incluir"), estoque);
    AjEstoque->setObjectName(QStringLiteral("AjEstoque"));
    le->addWidget(AjEstoque);
    EdtQtde = new QSpinBox(estoque);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    // A negative amount is allowed and is passed on with its sign; 0 means no adjustment, even
    // with AjEstoque ticked.
    EdtQtde->setRange(-99999, 99999);
    le->addWidget(EdtQtde);
    estoque->setGeometry(8, 460, 500, 36);

    // What is typed or chosen goes into the record.
    connect(RGOrigem, &QComboBox::currentIndexChanged, this, [this] {
        // These signals also fire when code sets the widget. carregando_ keeps carregaFicha from
        // writing its own values back to the record, and the editing test keeps a product that is
        // only being viewed unchanged. The three links below follow the same rule.
        if (!carregando_ && DM->LV.editing())
            campoLV("DI") = RGOrigem->currentData().toString();
    });
    connect(RGEncad, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_ && DM->LV.editing())
            campoLV("BINDING") = RGEncad->currentData().toString();
    });
    connect(CkAtivo, &QCheckBox::toggled, this, [this](bool b) {
        if (!carregando_ && DM->LV.editing())
            campoLV("ATIVO") = b;
    });
    connect(DBConservacao, &QPlainTextEdit::textChanged, this, [this] {
        if (!carregando_ && DM->LV.editing())
            campoLV("CONSERVACAO") = DBConservacao->toPlainText();
    });
    // textChanged, unlike the textEdited used in campo, also fires when code sets the text, so the
    // names follow a loaded record as well as typing.
    for (QLineEdit* e : {DBEdit, DbForn, DBEspec, DBStatus})
        connect(e, &QLineEdit::textChanged, this, [this] { atualizaRotulos(); });
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    connect(EdtEspec, &QLineEdit::textChanged, this, [this] { EdtEspecChange(); });
    connect(Grd, &QTableWidget::cellDoubleClicked, this, [this](int l, int) { GrdDblClick(l); });
    // editingFinished comes on Enter or when the focus leaves, so the search for an existing
    // product runs on a finished code and not on each key.
    connect(DBCod, &QLineEdit::editingFinished, this, [this] { DBCodExit(); });
    connect(DBISBN, &QLineEdit::editingFinished, this, [this] { DBISBNExit(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnUsado, [this] { BtnUsadoClick(); });
    Liga(BtnISBN, [this] { BtnISBNClick(); });
    Liga(BtnConservacao, [this] { BtnConservacaoClick(); });
    LISTA_IMAGENS(this);
    BtnLimparClick();
    carregaConservacao();
}

// LV stays with DM after the form is gone, so an unfinished edit is dropped here and not left
// pending for its next user.
TFrmCadEV::~TFrmCadEV()
{
    if (DM->LV.editing())
        DM->LV.cancel();
}

// Creates a field tied to one column of DM->LV and enters the pair in campos_, from which
// carregaFicha later fills it. The column has to exist in LV, as both directions look it up by
// name.
QLineEdit* TFrmCadEV::campo(QWidget* pai, const char* nomeCampo, const char* coluna)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nomeCampo));
    const QString c = QString::fromLatin1(coluna);
    // These three columns take numbers, so their fields are left out of the upper-casing.
    const bool numero_ = c == QLatin1String("SELLPR") || c == QLatin1String("PESO") || c == QLatin1String("QTPAG");
    if (!numero_)
        core::Maiusculas(e);
    // Read after the upper-casing, which runs first.
    connect(e, &QLineEdit::textEdited, this, [this, e, c] {
        // textEdited fires for the user's typing and not for setText. Code that changes such a
        // field has to write the column as well, as DBCodExit and BtnISBNClick do.
        if (carregando_ || !DM->LV.editing())
            return;
        db::Field& f = DM->LV.fieldByName(c);
        if (colunaNumerica(f))
            f.setValue(numero(e->text()));
        else
            f.setValue(e->text());
    });
    campos_.emplace_back(e, c);
    return e;
}

// Copies the open record to the widgets, or blanks the text fields when LV is closed. It has to
// run again after code has changed columns directly, as after the defaults of a new product,
// because nothing else brings those values to the screen.
void TFrmCadEV::carregaFicha()
{
    carregando_ = true;
    const bool aberto = DM->LV.active();
    for (const auto& [e, c] : campos_) {
        if (!aberto) {
            e->clear();
            continue;
        }
        const db::Field& f = DM->LV.fieldByName(c);
        // A null shows as blank and not as 0. Float and currency columns get two decimals;
        // integers and the rest show as plain text.
        if (f.isNull())
            e->clear();
        else if (f.type() == db::FieldType::Float || f.type() == db::FieldType::Currency)
            e->setText(formatNumber(f.asFloat(), 2));
        else
            e->setText(f.asString());
    }
    if (aberto) {
        // findData gives -1 for a code not in the list, and qMax turns that into the first entry.
        // This changes only what is shown: with carregando_ up, DI and BINDING keep their stored
        // values.
        RGOrigem->setCurrentIndex(qMax(0, RGOrigem->findData(textoLV("DI"))));
        RGEncad->setCurrentIndex(qMax(0, RGEncad->findData(textoLV("BINDING"))));
        CkAtivo->setChecked(!campoLV("ATIVO").isNull() && campoLV("ATIVO").asBoolean());
        DBConservacao->setPlainText(campoLV("CONSERVACAO").asString());
        LblList->setText(campoLV("LIST").isNull() ? QString() : formatNumber(campoLV("LIST").asFloat(), 2));
    }
    // Lowered only after the last widget is set; lowered sooner, the remaining ones would write
    // back to the record.
    carregando_ = false;
    atualizaRotulos();
}

// Works from the texts on screen, so the names are right even before a code is saved. Blank
// publisher, supplier and specialty codes clear their label without a lookup. A specialty shows as
// its name, a slash and its shelf.
void TFrmCadEV::atualizaRotulos()
{
    const QString ed = DBEdit->text().trimmed();
    LblEditora->setText(ed.isEmpty() ? QString() : Bib::NomeFornecedor(ed));
    const QString ff = DbForn->text().trimmed();
    LblForn->setText(ff.isEmpty() ? QString() : Bib::NomeFornecedor(ff));
    const QString es = DBEspec->text().trimmed();
    LblEspec1->setText(es.isEmpty() ? QString() : Bib::NomeEspec(es) + QStringLiteral("/") + Bib::EstanteEspec(es));
    LblStatus->setText(NomeDoCodigo("status", DBStatus->text().trimmed()));
}

// The condition catalogue with every tick cleared: the ticks are this screen's own.
void TFrmCadEV::carregaConservacao()
{
    // Read again on each call, so descriptions added meanwhile appear. novaLinha and Alterar call
    // it so that ticks made for one product do not carry over to the next.
    DM->Conserv.close();
    DM->Conserv.open();
    Grd->setRowCount(0);
    for (DM->Conserv.first(); !DM->Conserv.eof(); DM->Conserv.next()) {
        const int l = Grd->rowCount();
        Grd->insertRow(l);
        auto* marca = new QTableWidgetItem;
        // Without the ItemIsUserCheckable flag the tick would show but could not be clicked.
        marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        marca->setCheckState(Qt::Unchecked);
        Grd->setItem(l, 0, marca);
        Grd->setItem(l, 1, new QTableWidgetItem(DM->Conserv[QStringLiteral("DESCRICAO")].asString()));
    }
    DM->Conserv.first();
}

// A double click in either column flips the tick of that row.
void TFrmCadEV::GrdDblClick(int linha)
{
    if (QTableWidgetItem* m = Grd->item(linha, 0))
        m->setCheckState(m->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Appends the ticked descriptions to the notes already there: with "Capa gasta" written and
// "Riscado" and "Mofo" ticked, the result is "Capa gasta, Riscado, Mofo". The ticks stay, so a
// second click adds the same texts again.
void TFrmCadEV::BtnConservacaoClick()
{
    QString notas = DBConservacao->toPlainText();
    for (int l = 0; l < Grd->rowCount(); ++l) {
        if (Grd->item(l, 0)->checkState() != Qt::Checked)
            continue;
        const QString d = Grd->item(l, 1)->text();
        notas = notas.trimmed().isEmpty() ? d : notas + QStringLiteral(", ") + d;
    }
    // Setting the text fires textChanged, and that link is what stores the notes in CONSERVACAO
    // while the record is being edited.
    DBConservacao->setPlainText(notas);
}

// The focus is set after the message closes, so that the user lands on the field to correct.
void TFrmCadEV::focaErro(QWidget* controle, const QString& mensagem)
{
    ui::warning(mensagem, QStringLiteral("Atenção:"));
    controle->setFocus();
}

// ---------------------------------------------------------------------------
// List page

void TFrmCadEV::BtnFiltrarClick()
{
    // A code in the search field overrides the rest: the other criteria are not read and the
    // restriction to used books is not set, so a code can bring up a product of another status.
    // Without a code, the list is limited to used ones and narrowed by whichever fields are
    // filled.
    db::Query& q = DM->PesqLv;
    q.close();
    Bib::CriteriosProduto k;
    k.codigo = EdtPesquisa->text().trimmed().toUpper();
    k.outraFormaSempre = true;
    const bool porCodigo = !k.codigo.isEmpty();
    if (!porCodigo) {
        k.autor = EdtAutor->text().trimmed();
        k.titulo = EdtTitulo->text().trimmed();
        k.espec = EdtEspec->text().trimmed();
        k.situacao = Bib::CriteriosProduto::Situacao::Usados;
        const QString editora = EdtEdit->text().trimmed();
        if (!editora.isEmpty()) {
            // A code that finds no publisher matches no product.
            if (!Bib::AchaFornecedor(editora))
                return focaErro(EdtPesquisa, QStringLiteral("Não existem Livros com estes critérios"));
            // AchaFornecedor leaves the publisher it found in DM->Fornec, and its stored code is
            // used in place of the typed text.
            k.editora = DM->Fornec[QStringLiteral("CODIGO")].asString();
        }
    }
    // With several products, the list comes sorted by author and then by title.
    AbreListaCadastro(q, k, QString(), QStringLiteral("lv.author, lv.title"));
    const int n = q.recordCount();
    LblQtde->setText(QStringLiteral("Qtde: ") + formatMoney(n, 0));
    if (n == 0) {
        focaErro(EdtPesquisa, porCodigo ? QStringLiteral("Código não cadastrado")
                                        : QStringLiteral("Não existem Livros com estes critérios"));
        return;
    }
    q.first();
    GrdManutencao->setFocus();
}

void TFrmCadEV::BtnLimparClick()
{
    // Closing the query is what empties the grid; the fields and captions are reset after it.
    DM->PesqLv.close();
    for (QLineEdit* e : {EdtPesquisa, EdtAutor, EdtTitulo, EdtEdit, EdtEspec})
        e->clear();
    // Clearing EdtEdit and EdtEspec fires their change handlers, which rewrite these two captions.
    // They are therefore set after the loop; before it, they would be lost.
    LblEdit->setText(kTodasEditoras);
    LblEspec->setText(kTodasEspec);
    LblQtde->setText(QStringLiteral("Qtde: 0"));
    EdtPesquisa->setFocus();
}

void TFrmCadEV::EdtEditChange()
{
    const QString c = EdtEdit->text().trimmed();
    // Looks the publisher up only at exactly six characters, so no search runs while the code is
    // half typed. With five or seven the label is blank, though BtnFiltrarClick still tries the
    // code as it stands.
    LblEdit->setText(c.size() == 6 && Bib::AchaFornecedor(c) ? DM->Fornec[QStringLiteral("NOME")].asString() : QString());
}

void TFrmCadEV::EdtEspecChange()
{
    LblEspec->setText(NomeDoCodigo("espec", EdtEspec->text().trimmed()));
}

void TFrmCadEV::EdtPesquisaKeyPress(QChar& Key)
{
    // Key comes by reference: setting it to the null character marks Enter as used up before the
    // search starts.
    if (Key == QChar(13)) {
        Key = QChar(0);
        BtnFiltrarClick();
    }
}

void TFrmCadEV::GrdManutencaoDblClick()
{
    Alterar();
}

// Adds two ways to start a search: Enter in the author or title field, and leaving the search
// field with something in it. Other events, Enter in the publisher and specialty fields included,
// go on to the base form.
bool TFrmCadEV::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && (watched == EdtAutor || watched == EdtTitulo)) {
            BtnFiltrarClick();
            // Returning true ends the event here, so Enter does nothing further in the field.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == EdtPesquisa && !EdtPesquisa->text().trimmed().isEmpty()
               && !NaFicha() && isVisible()) {
        BtnFiltrarClick();
    }
    return TFrmManPageControl::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Record page

void TFrmCadEV::AbreLv(const QString& nbook)
{
    // The parameter can only take effect on a new opening, so a pending edit is cancelled, LV
    // closed, vnbook set and LV opened again, in that order. LV is left open but not in edit: the
    // caller decides between insert, edit and plain viewing, and has to handle a code that finds
    // no product.
    if (DM->LV.editing())
        DM->LV.cancel();
    DM->LV.close();
    DM->LV.setParam(QStringLiteral("vnbook"), nbook);
    DM->LV.open();
    MostraFicha();
    PgcFicha->setCurrentIndex(0);
    carregaFicha();
}

// Shows the quantity available at the current branch; a null value reads as 0. The adjustment is
// reset as well, so that an amount entered for one product is not applied to the next one opened.
void TFrmCadEV::MostraEstoque()
{
    const QVariant disp = DM->connection().scalar(QStringLiteral("select disp from estoque where nbook = ? and filial = ?"),
                                                  {textoLV("NBOOK"), core::principal().vFilial});
    LblDisp->setText(QString::number(disp.toInt()));
    AjEstoque->setChecked(false);
    EdtQtde->setValue(0);
}

void TFrmCadEV::novaLinha(bool usado)
{
    // Opens LV with a word that is not meant to match any product, which gives an empty dataset
    // with its columns ready for the insert.
    AbreLv(QStringLiteral("Nenhum"));
    DM->LV.insert();
    campoLV("ATIVO") = true;
    if (usado) {
        // The status is set right after the insert because ExisteProd looks at it: a record with
        // "U" may repeat the barcode of another product.
        campoLV("STATCD") = "U";
        campoLV("NBOOK") = kGerar;
    }
    DBCod->setEnabled(true);
    BtnCancelar->show();
    // The fields are not loaded here. The caller first fills in defaults or copied data and then
    // calls carregaFicha itself.
    carregaConservacao();
}

void TFrmCadEV::Incluir()
{
    novaLinha(false);
    // The defaults have to come between the insert in novaLinha and carregaFicha: earlier there is
    // no record to take them, later they would not show.
    PadroesUsado(DM->LV);
    carregaFicha();
    BtnProcesso->setIcon(BtnIncluir->icon());
    LblProcesso->setText(QStringLiteral("Inclusão de Dados"));
    MostraEstoque();
    DBISBN->setFocus();
}

void TFrmCadEV::BtnUsadoClick()
{
    // With a product selected in the list, the new used copy starts from its data; with no list it
    // starts from the defaults, as in Incluir.
    const bool comLista = DM->PesqLv.active() && !DM->PesqLv.isEmpty();
    const QString selecionado = comLista ? DM->PesqLv[QStringLiteral("NBOOK")].asString() : QString();
    novaLinha(true);
    // Runs after novaLinha, since it writes into the record just inserted there.
    if (comLista)
        CopiaCatalogoParaUsado(DM->LV, selecionado);
    else
        PadroesUsado(DM->LV);
    campoLV("FLAGPR") = true;
    campoLV("FLAGDADOS") = true;
    carregaFicha();
    BtnProcesso->setIcon(BtnIncluir->icon());
    LblProcesso->setText(QStringLiteral("Inclusão - Livro Usado"));
    MostraEstoque();
    (comLista ? DBSellPr : DBISBN)->setFocus();
}

// Opens the product selected in the list for editing. AbreLv has already loaded the widgets by the
// time edit is called, so showing the record changes nothing in it.
void TFrmCadEV::Alterar()
{
    if (!DM->PesqLv.active() || DM->PesqLv.isEmpty())
        return;
    AbreLv(DM->PesqLv[QStringLiteral("NBOOK")].asString());
    // The product may have been removed since the list was read; the empty record page is then
    // left at once.
    if (DM->LV.isEmpty()) {
        MostraLista();
        return;
    }
    DM->LV.edit();
    // Kept before the user types anything: Confirmar compares the new status with vStatus and
    // hands both old values to GravaProduto.
    vStatus = textoLV("STATCD");
    vPrecoAnt = campoLV("SELLPR").asFloat();
    // The code identifies the product, so it can be typed only for a new one.
    DBCod->setEnabled(false);
    BtnCancelar->show();
    BtnProcesso->setIcon(BtnAlterar->icon());
    LblProcesso->setText(QStringLiteral("Alteração de Dados"));
    MostraEstoque();
    carregaConservacao();
}

// Never puts LV in edit, and this alone makes the page read-only: the links that store what is
// typed test for editing first, and Confirmar merely closes the page. With nothing to undo,
// BtnCancelar is hidden until encerraFicha shows it again.
void TFrmCadEV::Visualizar()
{
    if (!DM->PesqLv.active() || DM->PesqLv.isEmpty())
        return;
    AbreLv(DM->PesqLv[QStringLiteral("NBOOK")].asString());
    DBCod->setEnabled(false);
    BtnCancelar->hide();
    BtnProcesso->setIcon(BtnVisualizar->icon());
    LblProcesso->setText(QStringLiteral("Visualização de Dados"));
    MostraEstoque();
}

void TFrmCadEV::Cancelar()
{
    encerraFicha();
}

// The common way out of the record page. Changes not yet saved are dropped, so Confirmar calls it
// only after GravaProduto has returned.
void TFrmCadEV::encerraFicha()
{
    if (DM->LV.editing())
        DM->LV.cancel();
    DM->LV.close();
    MostraLista();
    BtnCancelar->show();
}

void TFrmCadEV::DBCodExit()
{
    if (carregando_ || !DM->LV.editing())
        return;
    // A blank code becomes GERAR, so leaving the field empty asks for an automatic number. The
    // column is written by hand because setText does not fire textEdited.
    if (DBCod->text().trimmed().isEmpty()) {
        DBCod->setText(kGerar);
        campoLV("NBOOK") = kGerar;
        return;
    }
    // Only a new product is checked, and GERAR is no real code. If the code exists, ExisteProd has
    // already told the user and the focus just goes back.
    if (DM->LV.state() == db::DataSetState::Insert && DBCod->text().trimmed() != kGerar
        && ExisteProd(QStringLiteral("nbook"), DBCod->text().trimmed()))
        DBCod->setFocus();
}

void TFrmCadEV::DBISBNExit()
{
    // Limited to inserts: a product being changed is already stored and would be found as its own
    // duplicate.
    if (carregando_ || DM->LV.state() != db::DataSetState::Insert || DBISBN->text().trimmed().isEmpty())
        return;
    if (ExisteProd(QStringLiteral("isbn1"), DBISBN->text().trimmed()))
        DBISBN->setFocus();
}

void TFrmCadEV::BtnISBNClick()
{
    if (!DM->LV.editing())
        return;
    const QString codigo = Bib::GeraCodigoBarras();
    // An empty result leaves the present barcode untouched.
    if (codigo.isEmpty())
        return;
    campoLV("ISBN1") = codigo;
    DBISBN->setText(codigo);
}

// Tells whether a stored product already has this value in the given column, and shows that
// product to the user when it does. Callers only need to move the focus. A record with status "U"
// gets false for either column, without a query.
bool TFrmCadEV::ExisteProd(const QString& coluna, const QString& valor)
{
    if (DM->LV.active() && textoLV("STATCD") == QLatin1String("U"))
        return false;
    // The column name goes into the SQL text itself, since parameters can carry only values;
    // anything but a plain identifier is turned down.
    if (!db::isPlainIdentifier(coluna))
        return false;
    QString outra;
    // A book may be stored under the other form of its ISBN, so for 10 or 13 characters starting
    // with 978 or 85 that form is searched too.
    if (coluna.compare(QLatin1String("isbn1"), Qt::CaseInsensitive) == 0
        && (valor.size() == 10 || valor.size() == 13)
        && (valor.startsWith(QLatin1String("978")) || valor.startsWith(QLatin1String("85"))))
        outra = Bib::OutraFormaISBN(valor);
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select nbook, isbn1, author, title, ano, edition from livros where %1 = :v or %1 = :o")
                 .arg(coluna));
    q.setParam(QStringLiteral("v"), valor);
    // The query always has both parameters; without another form, :o repeats the same value and
    // finds nothing extra.
    q.setParam(QStringLiteral("o"), outra.isEmpty() ? valor : outra);
    q.open();
    if (q.isEmpty())
        return false;
    AvisaProdutoCadastrado(q);
    return true;
}

// Checks the record, not the widgets, and stops at the first problem with a message and the focus
// on its field. A blank barcode passes.
bool TFrmCadEV::valida()
{
    const QString isbn = textoLV("ISBN1");
    if (!isbn.isEmpty()) {
        bool ok = true;
        try {
            // With 12 characters or more, only codes starting with 978 have their check digit
            // tested, so a 13-digit code starting with 789 passes as it is. With 10, only those
            // starting with 85 are tested. Length 8 passes, and lengths such as 9 or 11 are
            // refused.
            if (isbn.size() >= 12) {
                if (isbn.startsWith(QLatin1String("978")))
                    ok = DVs::ValidaEAN(isbn);
            } else if (isbn.size() == 10 && isbn.startsWith(QLatin1String("85"))) {
                ok = DVs::ValidaISBN(isbn);
            } else if (isbn.size() != 10 && isbn.size() != 8) {
                focaErro(DBISBN, QStringLiteral("Cod Barras inválido !!!"));
                return false;
            }
        } catch (const std::invalid_argument&) {
            ok = false;
        }
        if (!ok) {
            focaErro(DBISBN, QStringLiteral("ISBN inválido !!!"));
            return false;
        }
        // Asked again at saving, because the focus can be moved away from a repeated barcode.
        // ExisteProd has already shown the message, so only the focus is set.
        if (DM->LV.state() == db::DataSetState::Insert && ExisteProd(QStringLiteral("isbn1"), isbn)) {
            DBISBN->setFocus();
            return false;
        }
    }
    // The order of the rows is the order of the messages: with both publisher and title blank,
    // only the publisher is reported the first time.
    const struct {
        const char* coluna;
        QLineEdit* campo;
        const char* mensagem;
    } obrigatorios[] = {
        {"PUBLISHER", DBEdit, "Selecione a  EDITORA antes de continuar"},
        {"SUPPLIER", DbForn, "Selecione o FORNECEDOR antes de continuar"},
        {"CST", DBSecao, "Selecione a Seção antes de continuar"},
        {"TPPROD", DBTipoProd, "Selecione o Tipo de Produto antes de continuar"},
        {"TITLE", DBTitle, "O preenchimento do campo TÍTULO é obrigatório"},
    };
    for (const auto& o : obrigatorios) {
        if (textoLV(o.coluna).isEmpty()) {
            focaErro(o.campo, QString::fromUtf8(o.mensagem));
            return false;
        }
    }
    return true;
}

void TFrmCadEV::Confirmar()
{
    // A product that is only being viewed has nothing to save, so confirming just closes the page.
    if (!DM->LV.editing()) {
        encerraFicha();
        return;
    }
    if (!valida())
        return;
    // Taken before saving, while LV still tells an insert from an edit.
    const bool novo = DM->LV.state() == db::DataSetState::Insert;
    const QString status = textoLV("STATCD");
    bool esgota = false;
    // Asked only when an existing product moves to X or D from another status. The answer is kept
    // and acted on after the save, so a failed save cancels no orders.
    if (!novo && status != vStatus && (status == QLatin1String("X") || status == QLatin1String("D")))
        esgota = ui::ui().message(QStringLiteral("Atenção:"),
                                  QStringLiteral("Você alterou o status deste produto para esgotado.\rCancelar reservas, "
                                                 "orçamentos e pedidos pendentes?"),
                                  ui::Icon::Question, ui::Yes | ui::No)
                 == ui::Yes;
    // The number is drawn only once valida has passed, so a refused record does not ask for one.
    const bool gerar = textoLV("NBOOK").isEmpty() || textoLV("NBOOK") == kGerar;
    if (gerar)
        campoLV("NBOOK") = Bib::ProximoNbook();
    campoLV("FLAGPR") = true;
    campoLV("FLAGDADOS") = true;
    ProdutoGravado r;
    try {
        r = GravaProduto(DM->LV, GravacaoProduto{false, vStatus, vPrecoAnt});
    } catch (...) {
        // The record is back as it was typed, to be saved again.
        if (gerar && DM->LV.editing())
            campoLV("NBOOK") = kGerar;
        carregaFicha();
        throw;
    }
    // The code is taken from the result of the save, and everything below works with it, as LV is
    // closed before the stock step.
    vNbook = r.nbook;
    for (const QString& aviso : r.avisos)
        ui::warning(aviso);
    if (novo)
        ui::showMessage(QStringLiteral("Código do produto: ") + vNbook);
    if (esgota)
        Bib::EsgotaProduto(vNbook);
    // Both widgets are read before encerraFicha leaves the page. The stock moves only if the box
    // is ticked and the amount is not 0.
    const bool ajusta = AjEstoque->isChecked() && EdtQtde->value() != 0;
    const int qtde = EdtQtde->value();
    encerraFicha();
    if (ajusta) {
        // LV is closed by now, so the prices and types for the stock entry are read from the
        // stored product, as the save left them.
        db::Query p(&DM->connection());
        p.setSql(QStringLiteral("select nbook, di, tpprod, moeda, list, sellpr, prcusto from livros where nbook = :nbook"));
        p.setParam(QStringLiteral("nbook"), vNbook);
        p.open();
        const auto s = [&p](const char* c) -> const db::Field& { return p.fieldByName(QString::fromLatin1(c)); };
        stock::AjustaEstoque(DM->connection(),
                             {vNbook, s("DI").asString(), s("TPPROD").asString(), s("MOEDA").asString(),
                              s("LIST").asFloat(), s("SELLPR").asFloat(), s("PRCUSTO").asFloat()},
                             qtde, QStringLiteral("AJUSTE ESTANTE VIRTUAL"));
    }
}

// Works from the list, without opening the record page. The user confirms first, and then a
// product with movements is refused.
void TFrmCadEV::Excluir()
{
    if (!DM->PesqLv.active() || DM->PesqLv.isEmpty())
        return;
    // Code and title are copied out now and used for the question, the delete and the log.
    const QString nbook = DM->PesqLv[QStringLiteral("NBOOK")].asString();
    const QString titulo = DM->PesqLv[QStringLiteral("TITLE")].asString();
    if (ui::ui().message(QStringLiteral("Atenção:"),
                         QStringLiteral("Livro: ") + nbook + QStringLiteral(" - ") + titulo
                             + QStringLiteral("\rConfirma a exclusão?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    if (Bib::ProdutoEmUso(nbook)) {
        ui::warning(QStringLiteral("Este livro possui movimentação. Não é possível excluí-lo"), QStringLiteral("Atenção:"));
        return;
    }
    {
        // The delete and its log entry share one transaction, so neither is committed without the
        // other.
        db::Transaction t(DM->connection());
        DM->connection().exec(QStringLiteral("delete from livros where nbook = ?"), {nbook});
        Bib::GravaLogUS(QStringLiteral("LvExcl"), nbook, nbook, 0);
        t.commit();
    }
    DM->LV.close();
    // Reads the list again so that the deleted product leaves the grid.
    DM->PesqLv.refresh();
}

} // namespace nvx::catalog

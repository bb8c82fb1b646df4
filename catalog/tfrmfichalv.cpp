/*
 * Builds the product history screen and keeps its tabs in step with one product code. A search
 * leaves the product in DM->PesqLv and its texts in the three fields; BtnFiltrarClick then reads
 * the movements with LeFicha, copies them into the in-memory FichaLv and has abreListas open the
 * orders, reservations and monthly sales. The kind filters only narrow the rows already in
 * FichaLv, without another read. Printing picks its report from the current tab and reuses the
 * same datasets, totals and balance, so these must still belong to the last run. Limpar closes the
 * datasets, which is why anything needed from the old card is taken before it is called.
 */
#include "catalog/tfrmfichalv.h"
#include "catalog/acoesproduto.h"
#include "catalog/tfrmpesqtit.h"
#include "catalog/tfrmrfichalv.h"
#include "catalog/tfrmrfichaped.h"
#include "catalog/tfrmrfichares.h"
#include "catalog/tfrmrhist.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"

#include <QClipboard>
#include <QDateEdit>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::catalog {

using core::DM;
namespace db = nvx::db;

namespace {

// One kind filter: the object name of its button, the expression set on FichaLv and the report
// title.
struct DefFiltro {
    const char* nome;
    // The expression is evaluated on the card's own columns, TIPO and BAIXA, so renaming a field
    // in the constructor breaks it.
    const char* filtro;
    const char* titulo; // of the report while the filter is pressed
};

// The entries stand in the order of the enum Filtro, which indexes this table, Filtros and the
// counters in BtnFiltrarClick; a new kind has to take the same place in all of them. A null title
// makes the report fall back to the general one.
const DefFiltro kFiltros[] = {
    {"FiltraExa", "((Tipo='Exame') and (baixa=False))", "Histórico/Ficha de Produtos - Em Exame"},
    {"FiltraCsg", "(Tipo='Consig') and (baixa=False)", "Histórico/Ficha de Produtos - Consignados"},
    {"FiltraEv", "((Tipo='Cgr') and (baixa=False))", "Histórico/Ficha de Produtos em Congresso"},
    {"FiltraCompra", "((Tipo='Compra') and (baixa=False))", "Histórico/Ficha de Produtos Comprados"},
    {"FiltraVenda", "((Tipo='Venda') and (baixa=False))", "Histórico/Ficha de Produtos Vendidos"},
    {"FiltraOutE", "((Tipo='OutE') and (baixa=False))", "Histórico/Ficha de Produtos - Outras Entradas"},
    {"FiltraOutS", "((Tipo='OutS') and (baixa=False))", "Histórico/Ficha de Produtos - Outras Saídas"},
    {"FiltraDoacao", "((Tipo='Doacao') and (baixa=False))", "Histórico/Ficha de Doados"},
    {"FiltraEF", "(Tipo='VdEF')", nullptr},
};

// This caption is also the state of BtnFiltrar2: while the button reads it, the next click applies
// the date range.
const QString kFiltrar = u8("F&iltrar");

QString contagem(int n)
{
    return formatMoney(n, 0);
}

QPushButton* botao(QWidget* pai, const char* nome, const char* texto, const QRect& r, int tag = 0)
{
    QPushButton* b = core::CriaBotao(pai, nome, texto, tag);
    b->setGeometry(r);
    return b;
}

QLabel* rotulo(QWidget* pai, const char* nome, const char* texto, const QRect& r)
{
    QLabel* l = core::CriaRotulo(pai, nome, texto);
    l->setGeometry(r);
    return l;
}

QLabel* rotulo(QWidget* pai, const char* nome, const QRect& r)
{
    return rotulo(pai, nome, "", r);
}

// Builds a read-only grid that selects whole rows of `ds`. The model is a child of the grid and is
// deleted with it, but `ds` stays owned by the form. `modelo` hands the model back to a caller
// that changes the columns later.
QTableView* grade(QWidget* pai, const char* nome, db::DataSet* ds, const QStringList& campos, const QStringList& titulos,
                  db::DataSetModel** modelo = nullptr)
{
    auto* g = new QTableView(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* m = new db::DataSetModel(ds, g);
    m->setColumns(campos, titulos);
    g->setModel(m);
    core::LarguraColunas(g);
    if (modelo)
        *modelo = m;
    return g;
}

// The label takes the 16 pixels from `y` and the field starts right below, so y = 0 puts the field
// at 16, level with the buttons placed beside it. The label is named after the field with "Lb" in
// front.
QLineEdit* edita(QWidget* pai, const char* nome, const char* titulo, int x, int y, int w)
{
    core::CriaRotulo(pai, QByteArray(QByteArray("Lb") + nome).constData(), titulo, QRect(x, y, w, 16));
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y + 16, w, 22);
    return e;
}

} // namespace

// The datasets get their fields before monta hands them to the grids, and Limpar comes last
// because it writes to labels and buttons that monta creates.
TFrmFichaLv::TFrmFichaLv(QWidget* parent)
    : TFrmModFiltro(parent), Pedfor(&DM->connection()), ROrc(&DM->connection())
{
    // BtnFiltrarClick appends its rows by position, so the order here has to match the twelve
    // values it passes to appendRecord.
    for (const auto& [n, t, s] : std::initializer_list<std::tuple<const char*, db::FieldType, int>>{
             {"DATA", db::FieldType::Date, 0},     {"NOME", db::FieldType::String, 120},
             {"NPED", db::FieldType::LargeInt, 0}, {"NF", db::FieldType::LargeInt, 0},
             {"OP", db::FieldType::String, 20},    {"ENTRA", db::FieldType::Integer, 0},
             {"SAIDA", db::FieldType::Integer, 0}, {"SALDO", db::FieldType::Integer, 0},
             {"USUARIO", db::FieldType::String, 10}, {"BAIXA", db::FieldType::Boolean, 0},
             {"qtbaixa", db::FieldType::Integer, 0}, {"TIPO", db::FieldType::String, 10}})
        FichaLv.addField(QString::fromLatin1(n), t, s);
    // Filled by position as well: the month number, its name, then ANO1 to ANO5. The year columns
    // are text because they hold the cells of `historico` as they come.
    Hist.addField(QStringLiteral("MES"), db::FieldType::Integer);
    Hist.addField(QStringLiteral("NMES"), db::FieldType::String, 15);
    for (int i = 1; i <= 5; ++i)
        Hist.addField(QStringLiteral("ANO") + QString::number(i), db::FieldType::String, 10);
    monta();
    vSaldo = 0;
    BtnEstoque->setVisible(true);
    Limpar();
}

TFrmFichaLv::~TFrmFichaLv()
{
    // The grids' models listen to the datasets, which go before the widgets do.
    delete PgcFicha;
}

// Creates the widgets at fixed positions inside one body widget, which is put into the layout the
// base form already has, and then connects them.
void TFrmFichaLv::monta()
{
    setObjectName(QStringLiteral("FrmFichaLv"));
    setWindowTitle(u8("Histórico/Ficha do Produto"));
    resize(1000, 640);
    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("PnCorpo"));
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The spacing goes in at index 0 and the body at 1, which moves the base's first item to index
    // 2, the one removed below. Another insert before it would change that index.
    layout->insertSpacing(0, 40);
    layout->insertWidget(1, corpo, 1);
    layout->removeItem(layout->itemAt(2)); // the base's stretch: the body fills the screen

    EdtCod = edita(corpo, "EdtCod", "Código/ISBN", 8, 0, 120);
    core::Maiusculas(EdtCod);
    EdtCod->setToolTip(u8("Digite o código/ISBN e tecle ENTER ou utilize o scanner/leitora de código de barras"));
    EdtTit = edita(corpo, "EdtTit", "Título", 140, 0, 330);
    EdtAutor = edita(corpo, "EdtAutor", "Autor", 480, 0, 180);
    BtnPesq = botao(corpo, "BtnPesq", "...", {665, 16, 44, 22}, 5);
    BtnFiltrar = botao(corpo, "BtnFiltrar", "&Filtrar", {714, 16, 80, 22});
    BtnLimpar = botao(corpo, "BtnLimpar", "&Limpar", {799, 16, 80, 22});
    LblISBN = rotulo(corpo, "LblISBN", {8, 44, 200, 18});
    BtnCopiaISBN = botao(corpo, "BtnCopiaISBN", "C", {210, 42, 24, 22});
    core::CriaRotulo(corpo, "LbDisp", "Disponível")->setGeometry(300, 44, 70, 18);
    LblDisp = rotulo(corpo, "LblDisp", "0", {372, 44, 60, 18});
    BtnEstoque = botao(corpo, "BtnEstoque", "Est &Filiais", {440, 42, 90, 22}, 4);
    LbVendaEF = rotulo(corpo, "LbVendaEF", "Vd E.Futura:", {560, 44, 80, 18});
    LblVendaEF = rotulo(corpo, "LblVendaEF", "0", {640, 44, 50, 18});

    PgcFicha = new QTabWidget(corpo);
    PgcFicha->setObjectName(QStringLiteral("PgcFicha"));
    PgcFicha->setGeometry(8, 70, 980, 470);
    // The page is created without a parent because addTab gives it to the tab widget, which then
    // deletes it.
    const auto aba = [this](const char* nome, const char* titulo) {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(nome));
        PgcFicha->addTab(w, u8(titulo));
        return w;
    };
    TbsMov = aba("TbsMov", "Mov. Estoque");
    TbsPed = aba("TbsPed", "Pedidos Fornecedor/Filial");
    TbsRes = aba("TbsRes", "Reservas");
    TbsHist = aba("TbsHist", "Hist Vendas");

    EdtInicio = new QDateEdit(TbsMov);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EdtInicio->setGeometry(8, 6, 110, 22);
    core::CriaRotulo(TbsMov, "LbA", "a")->setGeometry(122, 8, 10, 18);
    EdtFim = new QDateEdit(TbsMov);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    EdtFim->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EdtFim->setGeometry(136, 6, 110, 22);
    BtnFiltrar2 = botao(TbsMov, "BtnFiltrar2", "F&iltrar", {252, 6, 80, 22});
    core::CriaRotulo(TbsMov, "LbSdoAnt", "Saldo Anterior:")->setGeometry(360, 8, 100, 18);
    LblSdoAnt = rotulo(TbsMov, "LblSdoAnt", "0", {462, 8, 60, 18});
    // BAIXA, qtbaixa and TIPO are in the dataset but not among these columns: the filters test
    // BAIXA and TIPO, and FiltraClick shows qtbaixa in place of SALDO. The model is kept in
    // modelo_ for that swap.
    Grd = grade(TbsMov, "Grd", &FichaLv,
                {u8("DATA"), u8("NOME"), u8("NPED"), u8("NF"), u8("OP"), u8("ENTRA"), u8("SAIDA"), u8("SALDO"),
                 u8("USUARIO")},
                {u8("Data"), u8("Cliente/Fornecedor/Descrição"), u8("Pedido"), u8("Nota Fiscal"), u8("Operação"),
                 u8("Entrada"), u8("Saída"), u8("Saldo"), u8("Operador")},
                &modelo_);
    Grd->setGeometry(8, 34, 800, 400);

    // The totals panel: one count and one filter button per kind.
    const struct {
        const char* caption;
        const char* rotulo;
        QLabel** label;
    } totaisPainel[] = {
        {"Em Exame:", "LblExame", &LblExame},         {"Consignados:", "lblCsg", &lblCsg},
        {"Congresso:", "LblCongr", &LblCongr},        {"Compras:", "Lblcompras", &Lblcompras},
        {"Vendas:", "LblVendas", &LblVendas},         {"Entr/Dev Vd:", "LblOutEntr", &LblOutEntr},
        {"Out. Saídas:", "LblOutSaidas", &LblOutSaidas}, {"Doações:", "LblDoacao", &LblDoacao},
    };
    // Nine filters but eight panel rows: FiltraEF, the last index, sits on the body beside its own
    // label, so totaisPainel is never read at 8. The other rows are 30 pixels apart, from y = 34
    // for index 0 to 244 for index 7.
    for (int i = 0; i < 9; ++i) {
        Filtros[i] = core::CriaBotao(i == FiltraEF ? corpo : TbsMov, kFiltros[i].nome, "F");
        Filtros[i]->setCheckable(true);
        if (i == FiltraEF) {
            Filtros[i]->setGeometry(692, 42, 24, 22);
        } else {
            core::CriaRotulo(TbsMov, "", totaisPainel[i].caption)->setGeometry(816, 34 + i * 30, 90, 18);
            *totaisPainel[i].label = core::CriaRotulo(TbsMov, totaisPainel[i].rotulo, "0");
            (*totaisPainel[i].label)->setGeometry(906, 34 + i * 30, 40, 18);
            Filtros[i]->setGeometry(948, 32 + i * 30, 24, 22);
        }
        // `i` is captured by value, so each button keeps its own index, and that index is the
        // value of its enum constant.
        Liga(Filtros[i], [this, i] { FiltraClick(Filtro(i)); });
    }

    GrdPed = grade(TbsPed, "GrdPed", &Pedfor,
                   {u8("dtped"), u8("nome"), u8("nped"), u8("filial"), u8("qtde"), u8("usuario"), u8("env")},
                   {u8("Data"), u8("Fornecedor"), u8("Pedido"), u8("Fi"), u8("Qtde"), u8("Operador"), u8("St")});
    GrdPed->setGeometry(8, 6, 800, 400);
    core::CriaRotulo(TbsPed, "LbTPed", "Total Pedido:")->setGeometry(600, 412, 90, 18);
    LblTPed = rotulo(TbsPed, "LblTPed", "0", {692, 412, 60, 18});

    GrdRes = grade(TbsRes, "GrdRes", &ROrc,
                   {u8("dtautoriza"), u8("nome"), u8("origem"), u8("nped"), u8("qtde"), u8("usuario")},
                   {u8("Dt Pedido"), u8("Nome"), u8("Orig"), u8("Pedido"), u8("Qtde"), u8("Operador")});
    GrdRes->setGeometry(8, 6, 800, 400);
    core::CriaRotulo(TbsRes, "LbReservado", "Reservado:")->setGeometry(500, 412, 80, 18);
    LblReservado = rotulo(TbsRes, "LblReservado", "0", {582, 412, 60, 18});
    LblValorRes = rotulo(TbsRes, "LblValorRes", "0,00", {650, 412, 90, 18});

    // The year headings stay blank here; mostraHistorico sets them once it knows the years of the
    // product.
    GrdHist = grade(TbsHist, "GrdHist", &Hist,
                    {u8("NMES"), u8("ANO1"), u8("ANO2"), u8("ANO3"), u8("ANO4"), u8("ANO5")},
                    {u8("Mês"), QString(), QString(), QString(), QString(), QString()});
    GrdHist->setGeometry(8, 6, 620, 400);
    core::CriaRotulo(TbsHist, "LbTotais", "Totais:")->setGeometry(8, 412, 60, 18);
    for (int i = 0; i < 5; ++i) {
        LblAnos[i] = core::CriaRotulo(TbsHist, QByteArray("LblAno" + QByteArray::number(i + 1)).constData());
        LblAnos[i]->setGeometry(130 + i * 95, 412, 90, 18);
    }

    // BtnVisClick tells preview from printing by the sender, so the button passes itself.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(BtnFiltrar); });
    Liga(BtnFiltrar2, [this] { BtnFiltrarClick(BtnFiltrar2); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnEstoque, [this] { BtnEstoqueClick(); });
    Liga(BtnCopiaISBN, [this] { BtnCopiaISBNClick(); });
    // Sends the key presses of the three search fields through eventFilter, where Enter starts the
    // search.
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        e->installEventFilter(this);
}

// Turns Enter, on the main keys or the numeric pad, into a search and consumes the key so that it
// goes no further. A scanner that ends its code with Enter therefore searches by itself. `watched`
// is not checked, so Enter acts this way on whatever object gets this filter.
bool TFrmFichaLv::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            core::Protegido([this] { BtnPesqClick(); });
            return true;
        }
    }
    return TFrmModFiltro::eventFilter(watched, event);
}

void TFrmFichaLv::formClose()
{
    FichaLv.close();
    Pedfor.close();
    ROrc.close();
    Hist.close();
}

// Empties the screen for the next run but leaves the search fields and vSaldo alone:
// BtnFiltrarClick works out the opening balance before calling this and uses it afterwards.
void TFrmFichaLv::Limpar()
{
    // The filter is lifted along with the data, so the next card starts with all its rows and
    // agrees with the buttons released below.
    FichaLv.setFiltered(false);
    FichaLv.close();
    Pedfor.close();
    ROrc.close();
    Hist.close();
    for (QLabel* l : {LblExame, LblCongr, lblCsg, Lblcompras, LblVendas, LblVendaEF, LblDisp, LblSdoAnt})
        l->setText(QStringLiteral("0"));
    for (int i = 0; i < 9; ++i) {
        if (i != FiltraEF)
            Filtros[i]->setEnabled(false);
        Filtros[i]->setChecked(false);
    }
}

void TFrmFichaLv::BtnLimparClick()
{
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        e->clear();
    Limpar();
    EdtCod->setFocus();
}

// Looks the product up by code alone, so that DM->PesqLv holds it for the price, barcode and
// branch stock. The history is built from the code even when the lookup finds nothing.
void TFrmFichaLv::MostraProduto(const QString& nbook, const QString& autor, const QString& titulo)
{
    EdtCod->setText(nbook);
    EdtAutor->setText(autor);
    EdtTit->setText(titulo);
    LblISBN->hide();
    BtnCopiaISBN->hide();
    if (Bib::PesquisaLivros(nbook, QString(), QString(), QStringLiteral("H"), false))
        mostraCodigoBarras();
    // Without a sender this is the full history, whatever BtnFiltrar2 reads.
    BtnFiltrarClick();
    // BtnFiltrarClick shows this tab only when there are reservations, so its visibility serves as
    // the test.
    if (PgcFicha->isTabVisible(PgcFicha->indexOf(TbsRes)))
        PgcFicha->setCurrentWidget(TbsRes);
}

// Searches by any mix of code, author and title and puts the result in the fields. No match
// returns to the code field, a single match is taken directly, and several go through the picker.
// The history is not built here: focus moves to BtnFiltrar, which does that.
void TFrmFichaLv::BtnPesqClick()
{
    Limpar();
    LblISBN->hide();
    BtnCopiaISBN->hide();
    if (!Bib::PesquisaLivros(EdtCod->text().trimmed(), EdtAutor->text().trimmed(), EdtTit->text().trimmed(),
                             QStringLiteral("H"), false)) {
        EdtCod->setFocus();
        return;
    }
    // A cancelled picker returns with the card already cleared and the typed texts untouched.
    if (DM->qtlv[QStringLiteral("qtde")].asInteger() != 1) {
        TfrmPesqTit picker(QString(), this);
        if (ui::ui().runModal(picker) != ui::mrOk)
            return;
    }
    // The fields are filled from the current row of PesqLv, so after the picker that row has to be
    // the chosen one.
    db::Query& lv = DM->PesqLv;
    EdtCod->setText(lv[QStringLiteral("nbook")].asString());
    EdtAutor->setText(lv[QStringLiteral("author")].asString());
    EdtTit->setText(lv[QStringLiteral("title")].asString());
    mostraCodigoBarras();
    BtnFiltrar->setFocus();
}

// Returns without hiding anything when the barcode is blank, so callers hide the label and the
// button first; otherwise those of the previous product would stay.
void TFrmFichaLv::mostraCodigoBarras()
{
    const QString isbn = DM->PesqLv[QStringLiteral("isbn1")].asString();
    if (isbn.trimmed().isEmpty())
        return;
    LblISBN->setText(QStringLiteral("Cod Barras: ") + isbn);
    LblISBN->show();
    BtnCopiaISBN->show();
}

// Rebuilds the screen for the code in the field, over the full history or over the date range. The
// order matters: the opening balance comes from the old card, Limpar discards that card, and then
// the new rows, labels, filters and tabs are set from the fresh result. A blank code leaves the
// screen as it is.
void TFrmFichaLv::BtnFiltrarClick(QObject* Sender)
{
    const QString nbook = EdtCod->text().trimmed();
    if (nbook.isEmpty())
        return;
    core::Ampulheta ampulheta;
    // BtnFiltrar2 works as a toggle: reading "F&iltrar" it applies the range, reading "&Limpar" it
    // falls through to the full history, as any other sender does.
    const bool periodo = Sender == BtnFiltrar2 && BtnFiltrar2->text() == kFiltrar;
    // Both dates stay null unless a range is asked for, and LeFicha receives them that way.
    QDate inicio, fim;
    vSaldo = 0;
    if (periodo) {
        inicio = EdtInicio->date();
        fim = EdtFim->date();
        // The balance before the first row of the range, from the rows shown now.
        if (FichaLv.active() && !FichaLv.isEmpty()) {
            FichaLv.disableControls();
            FichaLv.first();
            // Looks for the first row not earlier than the start date, which relies on the card
            // being in date order.
            while (!FichaLv.eof() && FichaLv[QStringLiteral("DATA")].asDate() < inicio)
                FichaLv.next();
            if (FichaLv.eof())
                FichaLv.last();
            // SALDO is the balance after the row's own movement, so undoing that movement gives
            // the balance before it: a row with 5 in, 0 out and a balance of 12 gives 12 + 0 - 5 =
            // 7.
            vSaldo = FichaLv[QStringLiteral("SALDO")].asInteger() + FichaLv[QStringLiteral("SAIDA")].asInteger()
                - FichaLv[QStringLiteral("ENTRA")].asInteger();
            FichaLv.enableControls();
        }
    }
    // Has to follow the calculation above, because it closes the card, and precede the next line,
    // because it resets LblSdoAnt to 0.
    Limpar();
    LblSdoAnt->setText(contagem(vSaldo));
    const QString filial = core::principal().vFilial;
    const Ficha f = LeFicha(nbook, filial, inicio, fim, vSaldo);
    abreListas(nbook, filial);
    // Kept in the form because the printed card needs the totals and the closing balance later; up
    // to here vSaldo was the opening balance.
    totais = f.totais;
    vSaldo = f.saldo;
    FichaLv.createDataSet();
    FichaLv.disableControls();
    // Values go in the field order set in the constructor. An invoice number of 0 or less is
    // stored as null instead of as a number.
    for (const LinhaFicha& l : f.linhas)
        FichaLv.appendRecord({l.data, l.nome, l.nped, l.nf > 0 ? QVariant(l.nf) : QVariant(), l.op, l.entra,
                              l.saida, l.saldo, l.usuario, l.baixa, l.qtbaixa, l.tipo});
    FichaLv.first();
    FichaLv.enableControls();
    // The date fields take the dates of the first and last rows, after a range run too: a range
    // from the 1st to the 31st with movements on the 5th and the 20th ends up showing the 5th and
    // the 20th. With no rows they keep their dates.
    if (!f.linhas.empty()) {
        EdtInicio->setDate(f.linhas.front().data);
        EdtFim->setDate(f.linhas.back().data);
    }
    const TotaisFicha& t = totais;
    // Pairs each label with its number, so the order is free here. LblDisp is the exception among
    // the totals: it shows the closing balance.
    const std::pair<QLabel*, int> rotulos[] = {{LblExame, t.exame},     {LblCongr, t.congr},   {lblCsg, t.csg},
                                               {LblDisp, vSaldo},       {Lblcompras, t.compras}, {LblVendas, t.vendas},
                                               {LblVendaEF, t.vendaEF}, {LblOutEntr, t.outE},  {LblOutSaidas, t.outS},
                                               {LblDoacao, t.doacao}};
    for (const auto& [l, n] : rotulos)
        l->setText(contagem(n));
    // Unlike the pairs above, this list is read by index and must follow the enum Filtro, with
    // `csg` second and `vendaEF` last. A kind with a count of 0 cannot be filtered.
    const int contadores[] = {t.exame, t.csg, t.congr, t.compras, t.vendas, t.outE, t.outS, t.doacao, t.vendaEF};
    for (int i = 0; i < 9; ++i)
        Filtros[i]->setEnabled(contadores[i] > 0);
    for (QWidget* w : {static_cast<QWidget*>(LbVendaEF), static_cast<QWidget*>(LblVendaEF),
                       static_cast<QWidget*>(Filtros[FiltraEF])})
        w->setVisible(t.vendaEF > 0);
    // Depends on abreListas having opened both queries for this product.
    PgcFicha->setTabVisible(PgcFicha->indexOf(TbsRes), !ROrc.isEmpty());
    PgcFicha->setTabVisible(PgcFicha->indexOf(TbsPed), !Pedfor.isEmpty());
    // While a range is on, its dates are locked and the button offers to undo it; the next run
    // without a range unlocks them.
    EdtInicio->setEnabled(!periodo);
    EdtFim->setEnabled(!periodo);
    BtnFiltrar2->setText(periodo ? u8("&Limpar") : kFiltrar);
}

// Opens the order and reservation lists for one product and branch, and writes the totals below
// them from separate queries. It also loads `historico`, which mostraHistorico needs.
void TFrmFichaLv::abreListas(const QString& nbook, const QString& filial)
{
    db::Connection& c = DM->connection();
    for (auto& [q, sql] : {std::pair<db::Query*, QString>{&Pedfor, SqlPedidos()}, {&ROrc, SqlReservas()}}) {
        q->close();
        q->setSql(sql);
        q->setParam(QStringLiteral("nbook"), nbook);
        q->setParam(QStringLiteral("filial"), filial);
        q->open();
    }
    // These parameters go by position, product first and branch second, unlike the named ones of
    // the other queries.
    const QVariant tped = c.scalar(SqlTotalPedidos(), {nbook, filial});
    LblTPed->setText(contagem(int(db::Field::toInt(tped))));
    db::Query tr(&c);
    tr.setSql(SqlTotalReservas());
    tr.setParam(QStringLiteral("nbook"), nbook);
    tr.setParam(QStringLiteral("filial"), filial);
    tr.open();
    LblReservado->setText(formatMoney(tr[QStringLiteral("total")].asInteger(), 0));
    LblValorRes->setText(formatMoney(tr[QStringLiteral("valorres")].asFloat(), 2));
    historico = LeHistoricoVendas(nbook, filial);
    mostraHistorico();
}

// Turns `historico` into twelve rows for the grid. A product without sales gets no tab, and Hist
// stays closed as Limpar left it.
void TFrmFichaLv::mostraHistorico()
{
    PgcFicha->setTabVisible(PgcFicha->indexOf(TbsHist), historico.temVendas);
    if (!historico.temVendas)
        return;
    Hist.createDataSet();
    for (int m = 0; m < 12; ++m) {
        QVariantList linha{m + 1, historico.meses.value(m)};
        for (int a = 0; a < 5; ++a)
            linha << historico.celulas[size_t(m)][size_t(a)];
        Hist.appendRecord(linha);
    }
    Hist.first();
    QStringList titulos{u8("Mês")};
    for (int a = 0; a < 5; ++a) {
        // The first year is shown even with a total of 0; a later year without sales loses its
        // column, heading and total. The heading is vAno + a + 1, so a vAno of 2010 gives 2011 for
        // the first column and 2015 for the fifth.
        const bool mostra = a == 0 || historico.totais[size_t(a)] != 0;
        titulos << (mostra ? QString::number(historico.vAno + a + 1) : QString());
        // Grid column 0 is the month, so year `a` is column a + 1. Showing is set as well as
        // hiding, since the previous product may have hidden this column.
        GrdHist->setColumnHidden(a + 1, !mostra);
        if (mostra)
            GrdHist->setColumnWidth(a + 1, 90);
        LblAnos[a]->setText(mostra ? formatMoney(historico.totais[size_t(a)], 0) : QString());
    }
    // The cast holds because grade gives its grids a DataSetModel.
    static_cast<db::DataSetModel*>(GrdHist->model())
        ->setColumns({u8("NMES"), u8("ANO1"), u8("ANO2"), u8("ANO3"), u8("ANO4"), u8("ANO5")}, titulos);
}

void TFrmFichaLv::FiltraClick(Filtro filtro)
{
    QPushButton* botao = Filtros[filtro];
    // With no card there is nothing to filter, so the press is undone.
    if (!FichaLv.active()) {
        botao->setChecked(false);
        return;
    }
    // The button was up when clicked: it is pressed now.
    const bool aplica = botao->isChecked();
    for (int i = 0; i < 9; ++i) {
        if (i == filtro)
            continue;
        if (i != FiltraEF || filtro == FiltraExa || filtro == FiltraCsg || filtro == FiltraEv)
            Filtros[i]->setChecked(false);
    }
    if (aplica) {
        FichaLv.setFilter(u8(kFiltros[filtro].filtro));
        FichaLv.setFiltered(true);
    } else {
        FichaLv.setFiltered(false);
    }
    // SALDO runs over the movements of all kinds, so between the rows of one kind it would jump by
    // the hidden ones. While a filter is on, its column shows qtbaixa instead.
    QStringList campos{u8("DATA"), u8("NOME"), u8("NPED"), u8("NF"), u8("OP"), u8("ENTRA"), u8("SAIDA"),
                       aplica ? u8("qtbaixa") : u8("SALDO"), u8("USUARIO")};
    QStringList titulos{u8("Data"), u8("Cliente/Fornecedor/Descrição"), u8("Pedido"), u8("Nota Fiscal"),
                        u8("Operação"), u8("Entrada"), u8("Saída"), aplica ? u8("Baixa") : u8("Saldo"), u8("Operador")};
    modelo_->setColumns(campos, titulos);
}

// Gives the lowest pressed index, usable directly in kFiltros, or -1 when no button is down.
int TFrmFichaLv::filtroPressionado() const
{
    for (int i = 0; i < 9; ++i)
        if (Filtros[i]->isChecked())
            return i;
    return -1;
}

// The sale price in reais: as stored when the currency is blank or "R$", otherwise times the rate,
// so 20 at a rate of 5 gives 100. It reads the current row of PesqLv, so the caller first makes
// sure there is one.
double TFrmFichaLv::precoVenda() const
{
    db::Query& lv = DM->PesqLv;
    const double preco = lv[QStringLiteral("sellpr")].asFloat();
    const QString moeda = lv[QStringLiteral("moeda")].asString();
    return moeda.trimmed().isEmpty() || moeda == QLatin1String("R$") ? preco : preco * Bib::CotacaoMoeda(moeda);
}

// On the movement tab the card must have rows; on the other tabs a product in PesqLv is enough.
void TFrmFichaLv::BtnEstoqueClick()
{
    if (PgcFicha->currentWidget() == TbsMov && (!FichaLv.active() || FichaLv.isEmpty()))
        return;
    if (!DM->PesqLv.active() || DM->PesqLv.isEmpty())
        return;
    MostraEstoqueFiliais(DM->PesqLv, this);
}

// Copies the code from the product itself, because the label's text also carries the "Cod Barras:
// " prefix.
void TFrmFichaLv::BtnCopiaISBNClick()
{
    if (DM->PesqLv.active() && !DM->PesqLv.isEmpty())
        QGuiApplication::clipboard()->setText(DM->PesqLv[QStringLiteral("isbn1")].asString());
}

// The product line of the reports, taken from the search fields: code 123, author Silva and title
// Anatomia give "123 Silva - Anatomia".
QString TFrmFichaLv::produtoRelatorio() const
{
    return EdtCod->text() + QLatin1Char(' ') + EdtAutor->text() + QStringLiteral(" - ") + EdtTit->text();
}

// Prints or previews the report of the current tab. Each report is a local object working on the
// form's own dataset, so it is shown before its block ends.
void TFrmFichaLv::BtnVisClick(QObject* Sender)
{
    const bool visualiza = Sender == BtnVis;
    const auto mostra = [visualiza](core::TFrmModRel& r) {
        if (visualiza)
            r.QRPreview();
        else
            r.Imprime();
    };
    QWidget* aba = PgcFicha->currentWidget();
    if (aba == TbsMov) {
        if (!FichaLv.active() || FichaLv.isEmpty())
            return;
        core::Ampulheta ampulheta;
        db::Query& lv = DM->PesqLv;
        // Without a product the card still prints, with blank header fields, since the lambda
        // below never reads an empty PesqLv.
        const bool comProduto = lv.active() && !lv.isEmpty();
        const auto c = [&](const char* n) { return comProduto ? lv[QString::fromLatin1(n)].asString() : QString(); };
        const CabecalhoFicha cab{c("nbook"),   c("isbn1"), c("author"), c("title"), c("edition"), c("ano"),
                                 comProduto ? formatMoney(precoVenda(), 2) : QString(), LblSdoAnt->text()};
        const int f = filtroPressionado();
        const QString periodo =
            EdtInicio->date().toString(QStringLiteral("dd/MM/yyyy")) + u8(" a ") + EdtFim->date().toString(QStringLiteral("dd/MM/yyyy"));
        // A pressed filter puts its own title before the period; with no filter, or with FiltraEF,
        // whose title is null, the general title is used.
        const QString titulo = f >= 0 && kFiltros[f].titulo ? QString(u8(kFiltros[f].titulo) + u8(": ") + periodo)
                                                            : QString(u8("Histórico/Ficha de Produto: ") + periodo);
        // The report gets FichaLv as it stands, filter included, while `totais` and vSaldo are
        // those of the whole run.
        TFrmRFichaLv r(FichaLv, cab, titulo, f >= 0, totais, vSaldo, this);
        mostra(r);
    } else if (aba == TbsPed) {
        core::Ampulheta ampulheta;
        TFrmRFichaPed r(Pedfor, produtoRelatorio(), windowTitle(), this);
        mostra(r);
    } else if (aba == TbsRes) {
        core::Ampulheta ampulheta;
        TFrmRFichaRes r(ROrc, produtoRelatorio(), windowTitle(), this);
        mostra(r);
    } else if (aba == TbsHist) {
        core::Ampulheta ampulheta;
        TFrmRHist r(Hist, historico, produtoRelatorio(), windowTitle(), this);
        mostra(r);
    }
}

} // namespace nvx::catalog

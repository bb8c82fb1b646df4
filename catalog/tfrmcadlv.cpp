/*
 * Searches products by several criteria and adds, changes, views or deletes one at a time on a
 * record page. BtnFiltrarClick fills DM->PesqLv, and the row selected there gives AbreLv the code
 * that opens the product in DM->LV. Incluir and BtnUsadoClick insert a row and fill it, Alterar
 * edits the open one, and typed text travels from the controls to the row through grava. Confirmar
 * checks the row, hands it to GravaProduto and goes back to the list. The datasets belong to DM
 * and are shared, so closing the screen cancels any open edit.
 */
#include "catalog/tfrmcadlv.h"
#include "catalog/textoscatalogo.h"
#include "catalog/escolhafornecedor.h"
#include "catalog/acoesproduto.h"
#include "catalog/listacadastro.h"
#include "catalog/nomecodigo.h"
#include "catalog/copiausado.h"
#include "catalog/gravacaoproduto.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "platform/base/utf8.h"

#include "core/bib/bib_busca.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_esgotado.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/bib/bib_sql.h"
#include "core/bib/dvs.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <iterator>
#include <QFontMetrics>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace nvx::catalog {

using core::DM;
namespace db = nvx::db;

namespace {

// Gives a field of the current row of DM->LV by reference, so an assignment such as lv("DI") = "D"
// writes into that row. Callers that assign do it after insert or edit, or test editing() first.
db::Field& lv(const char* coluna)
{
    return DM->LV.fieldByName(QString::fromLatin1(coluna));
}

QString texto(const char* coluna)
{
    return lv(coluna).asString();
}

// The other form of an ISBN: the ISBN-10 of a 13-character code, otherwise the
// EAN-13 of "978" followed by the text.
QString OutraFormaISBN(const QString& isbn)
{
    // Characters 4 to 12 are handed over, without the prefix and the last digit: 9788512345678
    // passes 851234567 to FormataISBN10.
    if (isbn.size() == 13)
        return Bib::FormataISBN10(isbn.mid(3, 9));
    return Bib::FormataEAN13(QStringLiteral("978") + isbn);
}

// True when the code, as stored, is a supplier's (a publisher is one too).
bool fornecedorCadastrado(const QString& codigo)
{
    // A blank code answers false without a query. The code is trimmed for that test only; the
    // query gets it exactly as the row holds it.
    return !codigo.trimmed().isEmpty()
        && DM->connection()
                   .scalar(QStringLiteral("select count(*) from cliforn where tipo='F' and codigo=?"), {codigo})
                   .toInt()
               > 0;
}

// Both "U" and "S" count as used for the type combo and the ISBN check. The condition tab is
// stricter and appears for "U" alone, see MostraUsados.
bool usado(const QString& status)
{
    return status == QLatin1String("U") || status == QLatin1String("S");
}

QLabel* rotulo(QWidget* pai, const char* nome, const QString& textoInicial, int x, int y, int largura)
{
    auto* l = new QLabel(textoInicial, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setGeometry(x, y, largura, 18);
    return l;
}

QPushButton* botao(QWidget* pai, const char* nome, const char* textoBotao, int x, int y, int largura = 28)
{
    auto* b = new QPushButton(u8(textoBotao), pai);
    b->setObjectName(QString::fromLatin1(nome));
    // An auto-default button in a dialog is pressed by Enter, a key that here searches or checks
    // the ISBN, see eventFilter.
    b->setAutoDefault(false);
    b->setGeometry(x, y, largura, 22);
    return b;
}

// Unlike the fields made by campo, a criterion is not added to campos_, so it is tied to no column
// of the product row.
QLineEdit* criterio(QWidget* pai, const char* nome, int x, int y, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y, largura, 22);
    return e;
}

} // namespace

// The base form works on DM->PesqLv, the list, while campos_ ties the record controls to DM->LV.
// Searching and editing therefore use two separate datasets.
TFrmCadLv::TFrmCadLv(QWidget* parent)
    : TFrmManPageControl(&DM->PesqLv, parent), campos_(DM->LV)
{
    monta();
    // FormCreate: the list starts closed; the product types and sections open.
    if (DM->PesqLv.active())
        DM->PesqLv.close();
    DM->LV.close();
    // The statement stays the same for each product: AbreLv only sets vnbook and opens it again.
    DM->LV.setSql(QStringLiteral("select * from livros where (nbook= :vnbook)"));
    if (!DM->Tipo_Produto.active())
        DM->Tipo_Produto.open();
    // Secao is read again even when it is already open, because Incluir decides by its number of
    // rows.
    DM->Secao.close();
    DM->Secao.open();
}

TFrmCadLv::~TFrmCadLv()
{
    // DM is tested first because the datasets are reached through it and it can be null by now. An
    // edit still open is cancelled before the close.
    if (DM) {
        if (DM->LV.editing())
            DM->LV.cancel();
        DM->LV.close();
    }
}

// Builds both pages in an order the code depends on. The record fields exist before the picker
// table copies their pointers, and the signals of the type combo and of the name labels are
// connected near the end, so filling the controls here does not set them off.
void TFrmCadLv::monta()
{
    setObjectName(QStringLiteral("FrmCadLv"));
    setWindowTitle(u8("Cadastro de Produtos"));
    resize(840, 560);

    // List page: the code/ISBN field is the base form's search field.
    Painel->setFixedHeight(150);
    LbPesquisa->setText(u8("Código/ISBN:"));
    EdtPesquisa->setGeometry(90, 59, 140, 22);
    EdtPesquisa->setToolTip(u8("Digite o código ou o ISBN do produto"));
    rotulo(Painel, "LbAutor", u8("Autor:"), 240, 62, 45);
    EdtAutor = criterio(Painel, "EdtAutor", 290, 59, 200);
    rotulo(Painel, "LbTitulo", u8("Título:"), 8, 92, 60);
    EdtTitulo = criterio(Painel, "EdtTitulo", 90, 89, 400);
    rotulo(Painel, "LbEdit", u8("Editora:"), 500, 62, 55);
    EdtEdit = criterio(Painel, "EdtEdit", 560, 59, 60);
    LblEdit = rotulo(Painel, "LblEdit", u8("Todas as editoras"), 625, 62, 150);
    rotulo(Painel, "LbPesqSt", u8("Status:"), 500, 92, 55);
    EdtPesqST = criterio(Painel, "EdtPesqST", 560, 89, 30);
    LblPesqSt = rotulo(Painel, "LblPesqSt", u8("Todos os status"), 625, 92, 150);
    rotulo(Painel, "LbEspec", u8("Espec:"), 8, 122, 60);
    EdtEspec = criterio(Painel, "EdtEspec", 90, 119, 40);
    LblEspec = rotulo(Painel, "LblEspec", u8("Todas as especialidades"), 135, 122, 200);
    BtnFiltrar = botao(Painel, "BtnFiltrar", "&Filtrar", 500, 119, 80);
    BtnLimpar = botao(Painel, "BtnLimpar", "&Limpar", 585, 119, 80);
    BtnUsado = botao(Painel, "BtnUsado", "&Usado", 670, 119, 80);
    // Enter in these two fields reaches the search through eventFilter; the code field has
    // EdtPesquisaKeyPress for that.
    for (QLineEdit* e : {EdtAutor, EdtTitulo})
        e->installEventFilter(this);
    // The criteria pickers: the supplier registry and the code registries of statuses
    // and specialties.
    auto* pesqEditora = botao(Painel, "BtnPesqEditora", "...", 595, 59, 24);
    auto* pesqStatus = botao(Painel, "BtnPesqStatus", "...", 595, 89, 24);
    auto* pesqEspec = botao(Painel, "BtnPesqEspec", "...", 135, 119, 24);
    // The picker covers x 135 to 159, where the label was first placed, so the label moves to its
    // right.
    LblEspec->move(165, 122);
    Liga(pesqEditora, [this] { escolheFornecedor(EdtEdit); });
    Liga(pesqStatus, [this] { escolheCodigo(EdtPesqST, CadStatus); });
    Liga(pesqEspec, [this] { escolheCodigo(EdtEspec, CadEspec); });

    // Record page: the two tabs between the process title and the OK/Cancel panel.
    PgcFicha = new QTabWidget(TbsFicha);
    PgcFicha->setObjectName(QStringLiteral("PgcFicha"));
    TbsCadastro = new QWidget;
    TbsCadastro->setObjectName(QStringLiteral("TbsCadastro"));
    TbsConservacao = new QWidget;
    TbsConservacao->setObjectName(QStringLiteral("TbsConservacao"));
    PgcFicha->addTab(TbsCadastro, u8("Cadastro"));
    PgcFicha->addTab(TbsConservacao, u8("Conservação"));
    // The cast is unchecked and needs TbsFicha to have a QVBoxLayout. The tabs go in at position 0
    // and the 40 pixels are then also inserted at 0, which leaves the gap above the tabs.
    static_cast<QVBoxLayout*>(TbsFicha->layout())->insertWidget(0, PgcFicha, 1);
    static_cast<QVBoxLayout*>(TbsFicha->layout())->insertSpacing(0, 40);

    QWidget* c = TbsCadastro;
    RGTipo = new QComboBox(c);
    RGTipo->setObjectName(QStringLiteral("RGTipo"));
    // The order is relied on elsewhere: defineTipo and RGTipoClick take index 0 as "Novo" and
    // index 1 as "Usado". Adding the first item already changes the current index, but the signal
    // is connected further down.
    RGTipo->addItems({u8("Novo"), u8("Usado")});
    RGTipo->setGeometry(560, 8, 100, 22);

    rotulo(c, "LbCod", u8("Código"), 8, 10, 60);
    DBCod = campo(c, "DBCod", QStringLiteral("NBOOK"), 80, 8, 70);
    DBCod->setToolTip(u8("Digite o código ou deixe em BRANCO para GERAR"));
    rotulo(c, "LbISBN", u8("ISBN"), 160, 10, 40);
    DBISBN = campo(c, "DBISBN", QStringLiteral("ISBN1"), 200, 8, 120);
    BtnISBN = botao(c, "BtnISBN", "&I", 325, 8);
    rotulo(c, "LbEdit", u8("Editora"), 8, 40, 60);
    DBEdit = campo(c, "DBEdit", QStringLiteral("PUBLISHER"), 80, 38, 70);
    LblEditora = rotulo(c, "LblEditora", QString(), 180, 40, 230);
    rotulo(c, "LbForn", u8("Fornecedor"), 420, 40, 70);
    DbForn = campo(c, "DbForn", QStringLiteral("SUPPLIER"), 495, 38, 70);
    LblForn = rotulo(c, "LblForn", QString(), 595, 40, 180);
    rotulo(c, "LbAuthor", u8("Autor"), 8, 70, 60);
    DBAuthor = campo(c, "DBAuthor", QStringLiteral("AUTHOR"), 80, 68, 160);
    // The short author takes 20 characters and the full one 100, so the text that grava copies
    // from the first to the second is not cut.
    DBAuthor->setMaxLength(20);
    DBAuthor->setToolTip(u8("Autor Reduz"));
    DBAutor = campo(c, "DBAutor", QStringLiteral("AUTOR"), 250, 68, 400);
    DBAutor->setMaxLength(100);
    DBAutor->setToolTip(u8("Autor Compl"));
    rotulo(c, "LbTitle", u8("Título"), 8, 100, 60);
    DBTitle = campo(c, "DBTitle", QStringLiteral("TITLE"), 80, 98, 570);
    rotulo(c, "LbEdition", u8("Edição"), 8, 130, 60);
    DBEdition = campo(c, "DBEdition", QStringLiteral("EDITION"), 80, 128, 50);
    rotulo(c, "LbAno", u8("Ano"), 140, 130, 30);
    DBAno = campo(c, "DBAno", QStringLiteral("ANO"), 175, 128, 50);
    rotulo(c, "LbVolume", u8("Volume"), 235, 130, 50);
    DBVolume = campo(c, "DBVolume", QStringLiteral("VOLUME"), 290, 128, 60);
    rotulo(c, "LbEspec", u8("Espec"), 8, 160, 60);
    DBEspec = campo(c, "DBEspec", QStringLiteral("SUBJ1"), 80, 158, 40);
    LblEspec1 = rotulo(c, "LblEspec1", QString(), 150, 160, 125);
    DbEspec2 = campo(c, "DbEspec2", QStringLiteral("SUBJ2"), 280, 158, 40);
    LblEspec2 = rotulo(c, "LblEspec2", QString(), 350, 160, 125);
    DbEspec3 = campo(c, "DbEspec3", QStringLiteral("SUBJ3"), 480, 158, 40);
    LblEspec3 = rotulo(c, "LblEspec3", QString(), 550, 160, 125);
    rotulo(c, "LbStatus", u8("Status"), 8, 190, 60);
    DBStatus = campo(c, "DBStatus", QStringLiteral("STATCD"), 80, 188, 30);
    LblStatus = rotulo(c, "LblStatus", QString(), 140, 190, 135);
    rotulo(c, "LbTipoProd", u8("Tipo"), 280, 190, 40);
    DBTipoProd = campo(c, "DBTipoProd", QStringLiteral("TPPROD"), 320, 188, 40);
    BtnTipoProd = botao(c, "BtnTipoProd", "&T", 365, 188);
    LblTipoProd = rotulo(c, "LblTipoProd", QString(), 400, 190, 150);
    rotulo(c, "LbSecao", u8("Seção"), 560, 190, 40);
    DBSecao = campo(c, "DBSecao", QStringLiteral("CST"), 600, 188, 40);
    rotulo(c, "LbMoeda", u8("Moeda"), 8, 220, 60);
    DBMoeda = campo(c, "DBMoeda", QStringLiteral("MOEDA"), 80, 218, 40);
    rotulo(c, "LbList", u8("Pr Lista"), 130, 220, 55);
    DBList = campo(c, "DBList", QStringLiteral("LIST"), 190, 218, 80);
    BtnCalcPrVenda = botao(c, "BtnCalcPrVenda", "&$", 275, 218);
    rotulo(c, "LbSellPr", u8("Pr Venda"), 310, 220, 60);
    DBSellPr = campo(c, "DBSellPr", QStringLiteral("SELLPR"), 375, 218, 80);
    rotulo(c, "LbPrCusto", u8("Pr Custo"), 465, 220, 60);
    DBPrCusto = campo(c, "DBPrCusto", QStringLiteral("PRCUSTO"), 530, 218, 80);
    rotulo(c, "LbPeso", u8("Peso (g)"), 8, 250, 60);
    DBPeso = campo(c, "DBPeso", QStringLiteral("PESO"), 80, 248, 60);
    rotulo(c, "LbNsuppl", u8("#ProdFornec"), 150, 250, 80);
    DBNsuppl = campo(c, "DBNsuppl", QStringLiteral("NSUPPL"), 235, 248, 100);

    // Record pickers: the supplier registry for publisher and supplier, and the code
    // registries of statuses and specialties, which answer into the record column of
    // the button.
    enum Cadastro { Fornecedores, Especialidades, Status };
    struct Seletor {
        const char* nome;
        const char* texto;
        QLineEdit* destino;
        Cadastro cadastro;
        int x, y;
    };
    // The table copies the field pointers when it is built, so a field has to be created above
    // before it is listed here.
    const Seletor seletores[] = {
        {"BtnEditora", "&E", DBEdit, Fornecedores, 152, 38},     {"BtnForn", "&F", DbForn, Fornecedores, 567, 38},
        {"BtnEspec1", "&1", DBEspec, Especialidades, 122, 158},  {"BtnEspec2", "&2", DbEspec2, Especialidades, 322, 158},
        {"BtnEspec3", "&3", DbEspec3, Especialidades, 522, 158}, {"BtnStatus", "&S", DBStatus, Status, 112, 188},
    };
    for (const Seletor& sl : seletores) {
        auto* b = botao(c, sl.nome, sl.texto, sl.x, sl.y, 24);
        // The captures copy the members of sl, which is gone when the loop ends while the button
        // keeps its handler. Editing is tested at the click, so the pickers do nothing while a
        // product is only viewed.
        Liga(b, [this, d = sl.destino, cad = sl.cadastro] {
            if (!DM->LV.editing())
                return;
            if (cad == Fornecedores)
                escolheFornecedor(d);
            else
                escolheCodigo(d, cad == Status ? CadStatus : CadEspec);
        });
    }

    DBConservacao = new QPlainTextEdit(TbsConservacao);
    DBConservacao->setObjectName(QStringLiteral("DBConservacao"));
    DBConservacao->setGeometry(8, 8, 500, 120);
    BtnConservacao = botao(TbsConservacao, "BtnConservacao", "Adicionar detalhes marcados", 8, 136, 200);
    Grd = new QTableView(TbsConservacao);
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setGeometry(8, 166, 500, 200);
    Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid shows DM->Conserv directly, and GrdDblClick relies on row n of the grid being
    // record n + 1 of the dataset.
    auto* detalhes = new db::DataSetModel(&DM->Conserv, this);
    detalhes->setColumns({QStringLiteral("DESCRICAO"), QStringLiteral("MARCA")},
                         {u8("Descrição"), u8("Incluir")});
    Grd->setModel(detalhes);
    core::LarguraColunas(Grd);
    connect(Grd, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { core::Protegido([this, &i] { GrdDblClick(i.row()); }); });
    // textChanged also fires when code sets the text. carregando_ keeps a load from being written
    // back and counted as typing, while the text that BtnConservacaoClick sets passes through here
    // and is stored.
    connect(DBConservacao, &QPlainTextEdit::textChanged, this, [this] {
        if (carregando_ || !DM->LV.editing())
            return;
        core::Protegido([this] {
            DM->LV.fieldByName(QStringLiteral("CONSERVACAO")) = DBConservacao->toPlainText();
            digitado_ = true;
        });
    });

    // The grid shows the chosen columns of the list under readable captions, each
    // column as wide as its caption and the widest value it holds (the codes whole,
    // the author's 20 characters); the title takes what is left.
    struct Coluna {
        const char* campo;
        const char* titulo;
        const char* amostra;
    };
    const Coluna colunas[] = {{"nbook", "Código", "WWW999"},      {"isbn1", "ISBN", "9999999999999"},
                              {"author", "Autor", "MMMMMMMMMMMMMMMMMMMM"}, {"title", "Título", ""},
                              {"edition", "Ed", "999"},           {"ano", "Ano", "9999"},
                              {"statcd", "St", "WW"},             {"moeda", "$", "R$"},
                              {"sellpr", "Preço", "99.999,99"}};
    QStringList campos, titulos;
    for (const Coluna& c : colunas) {
        campos << u8(c.campo);
        titulos << u8(c.titulo);
    }
    Modelo()->setColumns(campos, titulos);
    const QFontMetrics fmGrade = GrdManutencao->fontMetrics();
    const QFontMetrics fmCabecalho = GrdManutencao->horizontalHeader()->fontMetrics();
    for (int i = 0; i < int(std::size(colunas)); ++i) {
        // An empty sample marks a column without a width of its own, here the title.
        if (!*colunas[i].amostra)
            continue;
        GrdManutencao->setColumnWidth(i, qMax(fmCabecalho.horizontalAdvance(u8(colunas[i].titulo)) + 16,
                                              fmGrade.horizontalAdvance(u8(colunas[i].amostra)) + 12));
    }
    // 3 is the position of the title in colunas. If the entries are reordered this index has to
    // follow, and the empty sample has to stay with the stretched column.
    GrdManutencao->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnUsado, [this] { BtnUsadoClick(); });
    Liga(BtnISBN, [this] { BtnISBNClick(); });
    Liga(BtnCalcPrVenda, [this] { BtnCalcPrVendaClick(); });
    Liga(BtnTipoProd, [this] { BtnTipoProdClick(); });
    Liga(BtnConservacao, [this] { BtnConservacaoClick(); });
    // textChanged is used rather than textEdited so that a code set by a picker updates the name
    // label too.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtEditChange(); }); });
    connect(EdtPesqST, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtPesqStChange(); }); });
    connect(EdtEspec, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtEspecChange(); }); });
    connect(RGTipo, &QComboBox::currentIndexChanged, this, [this] {
        // defineTipo moves the combo with carregando_ raised, so this path runs for the user's
        // choice and not for a status being shown.
        if (!carregando_)
            core::Protegido([this] { RGTipoClick(); });
    });
    // Each of these fields has a name label beside it, which is looked up again whenever the text
    // changes, whether typed or set by code.
    for (QLineEdit* e : {DBEdit, DbForn, DBEspec, DbEspec2, DbEspec3, DBStatus, DBTipoProd})
        connect(e, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { atualizaRotulos(); }); });
    DBCod->installEventFilter(this);
    DBISBN->installEventFilter(this);
}

// Creates a record field and ties it to its column in campos_. The store hangs on textEdited,
// which Qt emits for the user's typing but not for setText, so loading a row does not write it
// back. Code that sets such a field must call grava itself.
QLineEdit* TFrmCadLv::campo(QWidget* pai, const char* nome, const QString& coluna, int x, int y, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y, largura, 22);
    campos_.adiciona(e, coluna);
    connect(e, &QLineEdit::textEdited, this, [this, e] { core::Protegido([this, e] { grava(e); }); });
    return e;
}

// Serves the criteria and the record fields alike. CadStatus chooses the status registry, and any
// other value the specialties. When nothing is picked the field keeps its text.
void TFrmCadLv::escolheCodigo(QLineEdit* destino, CadCodigos cadastro)
{
    const bool status = cadastro == CadStatus;
    QString codigo, nome;
    if (!core::escolheNoCadastro(status ? QStringLiteral("Cadastro de Status") : QStringLiteral("Cadastro de Especialidades"),
                                   status ? QStringLiteral("select * from status order by Codigo")
                                          : QStringLiteral("select * from espec order by nome"),
                                   codigo, nome, this))
        return;
    // As if typed: a criterion shows its name, a record column takes the code.
    destino->setText(codigo);
    // setText does not emit textEdited, so the handler connected in campo stays silent and the
    // value has to be stored by this call.
    grava(destino);
    destino->setFocus();
}

void TFrmCadLv::escolheFornecedor(QLineEdit* destino)
{
    const QString codigo = EscolheFornecedor(this);
    // An empty code means that no supplier was picked, and the field is left alone.
    if (codigo.isEmpty())
        return;
    destino->setText(codigo);
    grava(destino);
    destino->setFocus();
}

// Stores the text of one control in its column and marks the record as changed by the user. It
// does nothing during a load, when the text comes from the row itself.
void TFrmCadLv::grava(QLineEdit* edit)
{
    if (carregando_)
        return;
    // The full author follows the short one while it is empty or the same text, so
    // that an author typed only in the first field is stored in both.
    const bool autorSegue = edit == DBAuthor && DM->LV.editing()
        && (texto("AUTOR").isEmpty() || texto("AUTOR") == texto("AUTHOR"));
    // This store must come after autorSegue is worked out. With "Sil" in both columns, typing "v"
    // finds them equal beforehand and turns both into "Silv"; compared afterwards, "Silv" and
    // "Sil" would differ and the full author would stop following.
    if (!campos_.grava(edit))
        return;
    digitado_ = true;
    if (autorSegue) {
        DBAutor->setText(DBAuthor->text());
        campos_.grava(DBAutor);
    }
}

// Copies the row of DM->LV to the controls. Assignments through lv() do not touch the screen, so
// the methods that fill columns call this afterwards. The notes are handled apart because they are
// a text box outside campos_, and they are read-only unless the row is being edited.
void TFrmCadLv::carregaFicha()
{
    carregando_ = true;
    const bool ativo = DM->LV.active() && !DM->LV.isEmpty();
    const bool editando = DM->LV.editing();
    campos_.carrega();
    DBConservacao->setPlainText((ativo || editando) ? texto("CONSERVACAO") : QString());
    DBConservacao->setReadOnly(!editando);
    // Lowered only after both the fields and the notes are set; until then grava and the handler
    // of the notes ignore the changes.
    carregando_ = false;
    atualizaRotulos();
}

void TFrmCadLv::atualizaRotulos()
{
    if (!DM->LV.active())
        return;
    // The names follow the text on the screen and not the row, so they are right even before a
    // value is stored. An empty publisher or supplier clears its label without a lookup.
    LblEditora->setText(DBEdit->text().isEmpty() ? QString() : Bib::NomeFornecedor(DBEdit->text()));
    LblForn->setText(DbForn->text().isEmpty() ? QString() : Bib::NomeFornecedor(DbForn->text()));
    LblEspec1->setText(NomeDoCodigo("espec", DBEspec->text()));
    LblEspec2->setText(NomeDoCodigo("espec", DbEspec2->text()));
    LblEspec3->setText(NomeDoCodigo("espec", DbEspec3->text()));
    LblStatus->setText(NomeDoCodigo("status", DBStatus->text()));
    LblTipoProd->setText(NomeDoCodigo("tipo_produto", DBTipoProd->text()));
}

bool TFrmCadLv::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        // Enter runs the ISBN check without leaving the field. Returning true ends the event here,
        // so neither the field nor the base form sees the key.
        if (enter && watched == DBISBN) {
            core::Protegido([this] { DBISBNExit(); });
            return true;
        }
        if (enter && (watched == EdtAutor || watched == EdtTitulo)) {
            core::Protegido([this] {
                BtnFiltrarClick();
                // With results the focus moves to the grid, ready to choose a row. Without results
                // BtnFiltrarClick has already warned and sent the focus to EdtPesquisa.
                if (DM->PesqLv.active() && !DM->PesqLv.isEmpty())
                    GrdManutencao->setFocus();
            });
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the code or the ISBN runs its check, and leaving a filled search field searches.
        // These events are not consumed: they still go on to the base form.
        if (watched == DBCod)
            core::Protegido([this] { DBCodExit(); });
        else if (watched == DBISBN)
            core::Protegido([this] { DBISBNExit(); });
        else if (watched == EdtPesquisa && !EdtPesquisa->text().trimmed().isEmpty())
            core::Protegido([this] { BtnFiltrarClick(); });
    }
    return TFrmManPageControl::eventFilter(watched, event);
}

void TFrmCadLv::EdtPesquisaKeyPress(QChar& Key)
{
    // Enter in the code field searches; the list is then double clicked to edit.
    if (Key == QChar(13))
        BtnFiltrarClick();
}

void TFrmCadLv::showEvent(QShowEvent* event)
{
    TFrmManPageControl::showEvent(event);
    // A window can be shown more than once, but the record that SoIncluir or SoAlterar asks for
    // must be opened only the first time, or a later show would start it again over the user's
    // work.
    if (mostrado_)
        return;
    mostrado_ = true;
    core::Protegido([this] {
        if (SoIncluir)
            Incluir();
        else if (SoAlterar)
            Alterar();
    });
}

void TFrmCadLv::formClose()
{
    // Closing never saves: the open product is let go.
    TFrmManPageControl::formClose();
    if (DM->LV.editing())
        DM->LV.cancel();
    DM->LV.close();
}

bool TFrmCadLv::HaDadosDigitados() const
{
    // Values that code assigns through lv(), such as the defaults of a new row, do not raise
    // digitado_, so a form that was opened and left untouched has nothing to lose.
    return DM->LV.editing() && digitado_;
}

// ---------------------------------------------------------------------------
// List page

void TFrmCadLv::BtnFiltrarClick()
{
    db::Query& q = DM->PesqLv;
    // The old result is closed before the criteria are checked. A refused search therefore leaves
    // the list closed, and Alterar and Visualizar then find no row to open.
    q.close();
    Bib::CriteriosProduto k;
    k.codigo = EdtPesquisa->text().trimmed().toUpper();
    k.outraFormaSempre = true;
    const bool porCodigo = !k.codigo.isEmpty();
    // A code overrides everything else: the other criteria are not even read, and the message for
    // an empty result differs. The texts are compared in capitals, so "silva" is searched as
    // "SILVA".
    if (!porCodigo) {
        k.autor = EdtAutor->text().trimmed().toUpper();
        k.titulo = EdtTitulo->text().trimmed().toUpper();
        const QString editora = EdtEdit->text().trimmed().toUpper();
        k.status = EdtPesqST->text().trimmed().toUpper();
        k.espec = EdtEspec->text().trimmed().toUpper();
        if (k.autor.isEmpty() && k.titulo.isEmpty() && editora.isEmpty() && k.status.isEmpty() && k.espec.isEmpty()) {
            focaErro(EdtPesquisa, u8("É necessário preencher pelo menos 1 campo de pesquisa."));
            return;
        }
        if (!editora.isEmpty()) {
            // A code that finds no supplier matches no product.
            if (!Bib::AchaFornecedor(editora))
                return focaErro(EdtPesquisa, u8("Não existem produtos com estes critérios"));
            // AchaFornecedor leaves the supplier it found in DM->Fornec, and the code is taken
            // from there rather than from the typed text.
            k.editora = DM->Fornec[QStringLiteral("CODIGO")].asString();
        }
    }
    AbreListaCadastro(q, k, QString(), QStringLiteral("lv.author, lv.title"));
    if (q.isEmpty()) {
        focaErro(EdtPesquisa, porCodigo ? u8("Código não cadastrado") : u8("Não existem produtos com estes critérios"));
        return;
    }
    q.first();
}

void TFrmCadLv::BtnLimparClick()
{
    DM->PesqLv.close();
    // Clearing a field emits textChanged, and EdtEditChange then blanks its label. The "all"
    // captions must therefore be set after this loop.
    for (QLineEdit* e : {EdtPesquisa, EdtAutor, EdtTitulo, EdtEdit, EdtPesqST, EdtEspec})
        e->clear();
    LblEdit->setText(u8("Todas as editoras"));
    LblPesqSt->setText(u8("Todos os status"));
    LblEspec->setText(u8("Todas as especialidades"));
    EdtPesquisa->setFocus();
}

void TFrmCadLv::EdtEditChange()
{
    const QString codigo = EdtEdit->text().trimmed();
    // The registry is searched only once the code has 6 characters, which spares a lookup for each
    // key before that. With 5 characters, or with an unknown code, the label is empty.
    LblEdit->setText(codigo.size() == 6 && Bib::AchaFornecedor(codigo) ? DM->Fornec[QStringLiteral("NOME")].asString()
                                                                        : QString());
}

void TFrmCadLv::EdtPesqStChange()
{
    LblPesqSt->setText(NomeDoCodigo("status", EdtPesqST->text().trimmed().toUpper()));
}

void TFrmCadLv::EdtEspecChange()
{
    LblEspec->setText(NomeDoCodigo("espec", EdtEspec->text().trimmed().toUpper()));
}

// ---------------------------------------------------------------------------
// Opening, new rows and edits

void TFrmCadLv::AbreLv(const QString& nbook)
{
    // An edit left from the previous product is dropped, then the query runs again with the new
    // code. The controls are loaded here in browse state, so the notes start read-only; a caller
    // that goes on to insert or edit has to load them again.
    if (DM->LV.editing())
        DM->LV.cancel();
    DM->LV.close();
    DM->LV.setParam(QStringLiteral("vnbook"), nbook);
    DM->LV.open();
    MostraFicha();
    PgcFicha->setCurrentWidget(TbsCadastro);
    carregaFicha();
}

// Shows the type that belongs to a status without acting on it: the raised flag keeps the combo's
// signal from reaching RGTipoClick, which would write STATCD. An empty status selects "Novo".
void TFrmCadLv::defineTipo(const QString& status)
{
    carregando_ = true;
    RGTipo->setCurrentIndex(usado(status) ? 1 : 0);
    carregando_ = false;
}

void TFrmCadLv::Incluir()
{
    // "Nenhum" stands where a product code goes, so the query opens without rows, unless a product
    // has that very code, and the insert finds an open dataset.
    AbreLv(QStringLiteral("Nenhum"));
    digitado_ = false;
    visualizando_ = false;
    vStatus.clear();
    DM->LV.insert();
    lv("DI") = "D";
    lv("MOEDA") = "R$";
    lv("ATIVO") = true;
    if (DM->Secao.recordCount() == 1) {
        DM->Secao.first();
        lv("CST") = DM->Secao[QStringLiteral("CODIGO")].asString();
    }
    // The three sources exclude one another and are tried in this order. Without any of them the
    // new row gets plain defaults. The shared defaults above come first, so a source can replace
    // them.
    if (Importacao)
        preencheImportacao();
    else if (ImportacaoEV)
        preencheEV();
    else if (ImpAuxPlan)
        preencheAuxPlan();
    else {
        lv("BINDING") = "P";
        lv("TPPROD") = "L";
        lv("CST") = "1";
    }
    // A mode's status is the one "Novo" puts back.
    vStatus = texto("STATCD");
    // vStatus now holds what the chosen source put in STATCD, or an empty text, and the combo is
    // set to match before the controls are loaded.
    defineTipo(vStatus == QLatin1String("U") ? vStatus : QString());
    carregaFicha();
    LblStatus->clear();
    LblEditora->clear();
    LblForn->clear();
    DBCod->setEnabled(true);
    DBCod->setFocus();
    // Called directly so that an empty code becomes "GERAR" at once, the word Confirmar looks for
    // when it decides whether a code must be generated.
    DBCodExit();
    DBISBN->setFocus();
    MostraUsados();
    BtnProcesso->setIcon(BtnIncluir->icon());
    LblProcesso->setText(u8("Inclusão de Dados"));
}

// Fills the new row from the current item of DM->AuxPed. The list price serves as both LIST and
// SELLPR, while the cost has its own column.
void TFrmCadLv::preencheImportacao()
{
    db::MemDataSet& item = DM->AuxPed;
    lv("TITLE") = item[QStringLiteral("TITULO")].asString();
    lv("ISBN1") = item[QStringLiteral("ISBN")].asString();
    lv("SELLPR") = item[QStringLiteral("PRLISTA")].value();
    lv("LIST") = item[QStringLiteral("PRLISTA")].value();
    lv("PRCUSTO") = item[QStringLiteral("PRCUSTO")].value();
    lv("NSUPPL") = item[QStringLiteral("USUARIO")].asString();
    // Publisher and supplier both take the supplier on which DM->Fornec stands, so it must already
    // be positioned when Incluir runs. With it closed or empty both stay as they were, and
    // Confirmar asks for them.
    if (DM->Fornec.active() && !DM->Fornec.isEmpty()) {
        lv("PUBLISHER") = DM->Fornec[QStringLiteral("CODIGO")].asString();
        lv("SUPPLIER") = DM->Fornec[QStringLiteral("CODIGO")].asString();
    }
    lv("BINDING") = " ";
    QString tipo, secao;
    // Type and section are replaced only when the NCM leads to a product type; a type that is
    // still empty is demanded by Confirmar.
    if (AchaTpProd(item[QStringLiteral("NCM")].asString(), tipo, secao)) {
        lv("TPPROD") = tipo;
        lv("CST") = secao;
    }
}

// The publisher and supplier of a used book found by the publisher's name.
void TFrmCadLv::editoraPorNome(const QString& nome)
{
    if (nome.trimmed().isEmpty() || !Bib::ExisteFornecedor(nome))
        return;
    // The name may match anywhere, so "Norte" finds both "Norte" and "Casa Norte", and the
    // ordering puts the lowest code first. When no supplier matches, the method has already
    // returned and both columns are left alone.
    const QString codigo = Bib::ConsultaTexto(
        QStringLiteral("select codigo from cliforn where tipo='F' and nome like :n order by codigo"),
        {QString(QLatin1Char('%') + nome.trimmed() + QLatin1Char('%'))});
    lv("PUBLISHER") = codigo;
    lv("SUPPLIER") = codigo;
}

void TFrmCadLv::preencheEV()
{
    db::Query& ev = DM->CAD_EV;
    const QString autor = ev[QStringLiteral("AUTOR")].asString();
    lv("AUTHOR") = Bib::SobrenomeAutor(autor);
    lv("AUTOR") = autor;
    lv("TITLE") = ev[QStringLiteral("TITULO")].asString();
    // The source row carries the text "ISBN NULO" when it has no ISBN. Copied as it is, that text
    // would land in the ISBN column.
    if (ev[QStringLiteral("ISBN")].asString() != QLatin1String("ISBN NULO"))
        lv("ISBN1") = ev[QStringLiteral("ISBN")].asString();
    lv("SELLPR") = ev[QStringLiteral("PRECO")].value();
    lv("LIST") = ev[QStringLiteral("PRECO")].value();
    lv("EDITION") = ev[QStringLiteral("EDICAO")].asString();
    // These columns have the same name on both sides. STATCD is among them, so the status comes
    // from the source row and Incluir reads it back into vStatus.
    for (const char* c : {"ANO", "PESO", "CONSERVACAO", "VOLUME", "BINDING", "STATCD"})
        lv(c) = ev[QString::fromLatin1(c)].value();
    lv("TPPROD") = "L";
    lv("CST") = "1";
    editoraPorNome(ev[QStringLiteral("EDITORA")].asString());
    lv("SUBJ1") = Bib::CodigoEspec(ev[QStringLiteral("ESTANTE")].asString());
}

// Fills the new row from the current line of DM->AuxPlan. Here the two prices have different
// sources, PRECO for LIST and PR_MKT for SELLPR, the notes come from SINOPSE, and the status is
// fixed as "U".
void TFrmCadLv::preencheAuxPlan()
{
    db::Query& pl = DM->AuxPlan;
    const QString autor = pl[QStringLiteral("AUTOR")].asString();
    lv("AUTHOR") = Bib::SobrenomeAutor(autor);
    lv("AUTOR") = autor;
    lv("TITLE") = pl[QStringLiteral("TITULO")].asString();
    if (!pl[QStringLiteral("ISBN")].asString().isEmpty())
        lv("ISBN1") = pl[QStringLiteral("ISBN")].asString();
    lv("LIST") = pl[QStringLiteral("PRECO")].value();
    lv("SELLPR") = pl[QStringLiteral("PR_MKT")].value();
    lv("EDITION") = pl[QStringLiteral("EDICAO")].asString();
    lv("ANO") = pl[QStringLiteral("ANO")].value();
    lv("PESO") = pl[QStringLiteral("PESO")].value();
    lv("CONSERVACAO") = pl[QStringLiteral("SINOPSE")].value();
    lv("BINDING") = pl[QStringLiteral("BINDING")].value();
    lv("STATCD") = "U";
    lv("TPPROD") = "L";
    lv("CST") = "1";
    const QString publisher = pl[QStringLiteral("PUBLISHER")].asString();
    // A publisher code in the line wins, and the search by name is only the fallback. The
    // specialty below works the same way, with SUBJ1 ahead of a code derived from ASSUNTO.
    if (!publisher.isEmpty()) {
        lv("PUBLISHER") = publisher;
        lv("SUPPLIER") = publisher;
    } else {
        editoraPorNome(pl[QStringLiteral("EDITORA")].asString());
    }
    const QString espec = pl[QStringLiteral("SUBJ1")].asString();
    lv("SUBJ1") = !espec.isEmpty() ? espec : Bib::CodigoEspec(pl[QStringLiteral("ASSUNTO")].asString());
}

bool TFrmCadLv::AchaTpProd(const QString& ncm, QString& tipo, QString& secao)
{
    // Any NCM beginning with 4901, such as 49019900, answers type "L" and section "1" without a
    // query. Other values must equal classfisc in full, and the lowest type code wins. When the
    // answer is false, tipo and secao are unchanged.
    if (ncm.left(4) == QLatin1String("4901")) {
        tipo = QStringLiteral("L");
        secao = QStringLiteral("1");
        return true;
    }
    db::Query t(&DM->connection());
    t.setSql(QStringLiteral("select codigo, secao from tipo_produto where classfisc=:ncm order by codigo"));
    t.setParam(QStringLiteral("ncm"), ncm);
    t.open();
    if (t.isEmpty())
        return false;
    tipo = t[QStringLiteral("codigo")].asString();
    secao = t[QStringLiteral("secao")].asString();
    return true;
}

void TFrmCadLv::BtnUsadoClick()
{
    // With a row selected in the list the copy starts from that product's data; with a closed or
    // empty list it starts from PadroesUsado alone.
    const bool comLista = DM->PesqLv.active() && !DM->PesqLv.isEmpty();
    const QString selecionado = comLista ? DM->PesqLv[QStringLiteral("nbook")].asString() : QString();
    AbreLv(QStringLiteral("Nenhum"));
    digitado_ = false;
    visualizando_ = false;
    DBCod->setEnabled(true);
    DM->LV.insert();
    lv("STATCD") = "U";
    lv("NBOOK") = "GERAR";
    if (comLista)
        CopiaProduto(selecionado);
    else
        PadroesUsado(DM->LV);
    // Set after the copy or the defaults, so these values hold whatever those calls stored in the
    // same columns.
    lv("FLAGPR") = true;
    lv("FLAGDADOS") = true;
    lv("ATIVO") = true;
    vStatus = QStringLiteral("U");
    defineTipo(vStatus);
    carregaFicha();
    // After a copy the price is the next thing to type. Without one the ISBN comes first, since
    // DBISBNExit can still find a product to copy from.
    if (comLista)
        DBSellPr->setFocus();
    else
        DBISBN->setFocus();
    MostraUsados();
    BtnProcesso->setIcon(BtnIncluir->icon());
    LblProcesso->setText(u8("Inclusão - produto Usado"));
}

void TFrmCadLv::CopiaProduto(const QString& nbook)
{
    // Fills the row already being inserted in DM->LV; it does not open one. BtnUsadoClick and
    // DBISBNExit both use it, so the controls are reloaded here.
    CopiaCatalogoParaUsado(DM->LV, nbook);
    carregaFicha();
    DBSellPr->setFocus();
}

void TFrmCadLv::Alterar()
{
    // When opened to change one given product, the code comes from the current row of AuxPlan or
    // AuxPed and the list is not consulted. Otherwise the selected row is used, and without one
    // nothing happens.
    if (SoAlterar) {
        const QString nbook = ImpAuxPlan ? DM->AuxPlan[QStringLiteral("NBOOK")].asString()
                                         : DM->AuxPed[QStringLiteral("NBOOK")].asString();
        AbreLv(nbook);
        DM->LV.edit();
        if (Importacao)
            lv("NSUPPL") = DM->AuxPed[QStringLiteral("USUARIO")].asString();
    } else {
        if (!DM->PesqLv.active() || DM->PesqLv.isEmpty())
            return;
        AbreLv(DM->PesqLv[QStringLiteral("nbook")].asString());
        DM->LV.edit();
    }
    digitado_ = false;
    visualizando_ = false;
    // Status and price are kept as they are before the user can change them. Confirmar compares
    // the status with this one and passes both to GravaProduto as the previous values.
    vStatus = texto("STATCD");
    vPrecoAnt = lv("SELLPR").asFloat();
    defineTipo(vStatus);
    RGTipoClick();
    carregaFicha();
    // The code of an existing product cannot be typed over; Incluir and BtnUsadoClick enable the
    // field again for new rows.
    DBCod->setEnabled(false);
    BtnProcesso->setIcon(BtnAlterar->icon());
    LblProcesso->setText(u8("Alteração de Dados"));
}

void TFrmCadLv::Visualizar()
{
    if (!DM->PesqLv.active() || DM->PesqLv.isEmpty())
        return;
    AbreLv(DM->PesqLv[QStringLiteral("nbook")].asString());
    // The row is opened but not put in edit, so grava's stores have no edit to work on and the
    // notes stay read-only. Cancel is hidden because OK alone leads back: Confirmar finds no edit
    // and calls encerraFicha, which shows the button again.
    visualizando_ = true;
    defineTipo(texto("STATCD"));
    MostraUsados();
    BtnCancelar->hide();
    BtnProcesso->setIcon(BtnVisualizar->icon());
    LblProcesso->setText(u8("Visualização de Dados"));
}

void TFrmCadLv::RGTipoClick()
{
    // "Usado" writes "U" and "Novo" puts back the status kept in vStatus. A product opened with
    // "X" goes to "U" and returns to "X" when the choice is undone. While viewing, nothing is
    // written.
    if (!visualizando_ && DM->LV.editing()) {
        lv("STATCD") = RGTipo->currentIndex() == 1 ? QStringLiteral("U") : vStatus;
        carregaFicha();
    }
    MostraUsados();
}

void TFrmCadLv::MostraUsados()
{
    // The ticks are a shared scratch column: every one is cleared for the new copy.
    Bib::ExecutaSQL(QStringLiteral("update conservacao set marca=null"));
    // The update ran outside the open dataset, so it is read again for the grid to show the
    // cleared ticks.
    DM->Conserv.close();
    DM->Conserv.open();
    // active() is tested before the column is read, since a closed dataset has no row to ask.
    const bool mostra = DM->LV.active() && texto("STATCD") == QLatin1String("U");
    PgcFicha->setTabVisible(PgcFicha->indexOf(TbsConservacao), mostra);
}

void TFrmCadLv::GrdDblClick(int linha)
{
    db::Query& c = DM->Conserv;
    // The row comes from a click in the grid, so it is checked against the records now in the
    // dataset before it is used.
    if (!c.active() || linha < 0 || linha >= c.recordCount())
        return;
    // Grid rows count from 0 and records from 1: a double click on row 2 goes to record 3. The
    // move must come first, because the new tick is the opposite of the current record's MARCA.
    c.setRecNo(linha + 1);
    // The table has no key of its own: the tick is stored by the detail's order.
    DM->connection().exec(QStringLiteral("update conservacao set marca=:m where ordem=:o"),
                          {!c[QStringLiteral("MARCA")].asBoolean(), c[QStringLiteral("ORDEM")].value()});
    // The tick was written straight to the table, so the dataset has to fetch it before the grid
    // can show it.
    c.refresh();
}

void TFrmCadLv::BtnConservacaoClick()
{
    QString notas = DBConservacao->toPlainText();
    // Opened again so that the loop reads the ticks as stored in the table.
    DM->Conserv.close();
    DM->Conserv.open();
    for (DM->Conserv.first(); !DM->Conserv.eof(); DM->Conserv.next()) {
        if (!DM->Conserv[QStringLiteral("MARCA")].asBoolean())
            continue;
        const QString d = DM->Conserv[QStringLiteral("DESCRICAO")].asString();
        // A space joins the parts and no leading space is left when the notes were blank: "Capa
        // gasta" with "Riscos" and "Mofo" ticked becomes "Capa gasta Riscos Mofo". The ticks stay
        // on, so a second click adds the same details again.
        notas = notas.trimmed().isEmpty() ? d : notas + QLatin1Char(' ') + d;
    }
    // Setting the text emits textChanged, and that handler stores the notes in CONSERVACAO while
    // the row is being edited.
    DBConservacao->setPlainText(notas);
}

// ---------------------------------------------------------------------------
// Record fields

void TFrmCadLv::DBCodExit()
{
    if (!DM->LV.editing())
        return;
    const QString cod = DBCod->text().trimmed().toUpper();
    if (cod.isEmpty()) {
        // An empty code is replaced by "GERAR" both in the row and, through the reload, on the
        // screen, where Confirmar reads it.
        lv("NBOOK") = "GERAR";
        carregaFicha();
        return;
    }
    // Only a new row is checked, as the code of an edited product would find itself. "GERAR" is
    // skipped because it is a request for a code and not a code.
    if (DM->LV.state() == db::DataSetState::Insert && cod != QLatin1String("GERAR")
        && ExisteProd(QStringLiteral("nbook"), cod))
        DBCod->setFocus();
}

void TFrmCadLv::DBISBNExit()
{
    // Checked for new rows only, because a product being edited would find its own ISBN.
    if (DM->LV.state() != db::DataSetState::Insert)
        return;
    const QString isbn = DBISBN->text().trimmed();
    if (isbn.isEmpty() || !ExisteProd(QStringLiteral("isbn1"), isbn))
        return;
    db::Query& t = *existente_;
    // For a used copy an ISBN already on file is welcome: the catalog data is taken from the
    // product found. For any other status it is a duplicate, reported with the data of that
    // product.
    if (usado(texto("STATCD"))) {
        CopiaProduto(t[QStringLiteral("nbook")].asString());
        return;
    }
    AvisaProdutoCadastrado(t);
    DBISBN->setFocus();
}

// Answers whether a product holds the value and leaves the result open in existente_, where
// DBISBNExit reads the product. The next call replaces it. The column name is compared exactly:
// "isbn1" searches the ISBN, and anything else searches nbook.
bool TFrmCadLv::ExisteProd(const QString& coluna, const QString& valor)
{
    // The column is one of this screen's own names, never typed text.
    const bool isbn = coluna == QLatin1String("isbn1");
    if (!existente_)
        existente_ = std::make_unique<db::Query>(&DM->connection());
    db::Query& t = *existente_;
    t.close();
    QString sql = QStringLiteral("select nbook, isbn1, author, title, ano, edition from livros where %1=:v")
                      .arg(isbn ? QStringLiteral("isbn1") : QStringLiteral("nbook"));
    // The second form is looked up only for 10 or 13 characters starting with 978 or 85. So
    // 8512345678 is also searched in its EAN-13 form, while 7891234567890 is searched only as
    // typed. The parameter must be set under this same condition, as the SQL names it only then.
    const bool outra = isbn && (valor.size() == 10 || valor.size() == 13)
        && (valor.startsWith(QLatin1String("978")) || valor.startsWith(QLatin1String("85")));
    if (outra)
        sql += QStringLiteral(" or isbn1=:outra");
    t.setSql(sql);
    t.setParam(QStringLiteral("v"), valor);
    if (outra)
        t.setParam(QStringLiteral("outra"), OutraFormaISBN(valor));
    t.open();
    return !t.isEmpty();
}

void TFrmCadLv::BtnISBNClick()
{
    if (!DM->LV.editing())
        return;
    const QString codigo = Bib::GeraCodigoBarras();
    // No code generated means nothing to store, and the present ISBN is kept.
    if (codigo.isEmpty())
        return;
    lv("ISBN1") = codigo;
    carregaFicha();
}

void TFrmCadLv::BtnCalcPrVendaClick()
{
    if (!DM->LV.editing())
        return;
    const double lista = lv("LIST").asFloat();
    // Without a list price the result would be zero, so the price is asked for and the selling
    // price is left alone.
    if (lista == 0) {
        focaErro(DBList, u8("Digite o preço de lista"));
        return;
    }
    const QVariant m = DM->connection().scalar(QStringLiteral("select margem from tipo_produto where codigo=:c"),
                                               {texto("TPPROD")});
    // The margin is a percentage added to the list price: a list price of 50 with a margin of 20
    // gives 50 * 1.20 = 60.
    lv("SELLPR") = lista * (1 + db::Field::toDouble(m) / 100);
    carregaFicha();
}

void TFrmCadLv::BtnTipoProdClick()
{
    const QVariantMap escolhido =
        core::escolheEmTela({QStringLiteral("TFrmCadTipoProd"), {}}, this, QStringLiteral("BtnTipoProdClick"));
    // The map is empty when no type was chosen. The edit state is tested after the picker closes,
    // so the picker also opens while a product is only viewed, but its answer is then dropped.
    if (escolhido.isEmpty() || !DM->LV.editing())
        return;
    DBTipoProd->setText(escolhido.value(QStringLiteral("CODIGO")).toString());
    grava(DBTipoProd);
}

// ---------------------------------------------------------------------------
// Codes

QString TFrmCadLv::LetrasAutor(const QString& autor)
{
    // The namespace must be written out: a plain LetrasAutor here would name this method and call
    // itself without end.
    return catalog::LetrasAutor(autor);
}

QString TFrmCadLv::NovoNbook(const QString& autor)
{
    QStringList avisos;
    // The free function collects its warnings in a list and does not show them, so the screen
    // shows them here, one by one, before it returns the code.
    const QString codigo = catalog::NovoNbook(autor, avisos);
    for (const QString& a : avisos)
        ui::warning(a, u8(Atencao));
    return codigo;
}

// ---------------------------------------------------------------------------
// Saving, cancelling, deleting

void TFrmCadLv::focaErro(QWidget* controle, const QString& mensagem)
{
    ui::warning(mensagem, u8(Atencao));
    controle->setFocus();
}

void TFrmCadLv::Confirmar()
{
    // While viewing there is nothing to save, and OK just goes back to the list.
    if (!DM->LV.editing()) {
        encerraFicha();
        return;
    }
    // The fields checked below are on this tab, and a field on a hidden tab could not take the
    // focus when a check fails. Each failing check warns, focuses its field and returns with the
    // edit still open.
    PgcFicha->setCurrentWidget(TbsCadastro);
    const QString isbn = texto("ISBN1").trimmed();
    if (!isbn.isEmpty()) {
        // Below 12 characters only lengths 8 and 10 pass, and a 10 is verified only when it starts
        // with 85. From 12 up only codes starting with 978 are verified. So 11 characters are
        // refused, while 7891234567890 is accepted unverified. An empty ISBN is allowed.
        if (isbn.size() < 12) {
            if (isbn.size() == 10) {
                if (isbn.startsWith(QLatin1String("85")) && !DVs::ValidaISBN(isbn))
                    return focaErro(DBISBN, u8("ISBN inválido !!!"));
            } else if (isbn.size() != 8) {
                return focaErro(DBISBN, u8("Cod Barras inválido !!!"));
            }
        } else if (isbn.startsWith(QLatin1String("978")) && !DVs::ValidaEAN(isbn)) {
            return focaErro(DBISBN, u8("ISBN inválido !!!"));
        }
    }
    // Publisher and supplier are codes of the supplier registry, typed or picked.
    if (!fornecedorCadastrado(texto("PUBLISHER")))
        return focaErro(DBEdit, u8("Selecione a  EDITORA antes de continuar"));
    if (!fornecedorCadastrado(texto("SUPPLIER")))
        return focaErro(DbForn, u8("Selecione o FORNECEDOR antes de continuar"));
    if (texto("CST").trimmed().isEmpty())
        return focaErro(DBSecao, u8("Selecione a Seção antes de continuar"));
    if (texto("TPPROD").trimmed().isEmpty())
        return focaErro(DBTipoProd, u8("Selecione o Tipo de Produto antes de continuar"));
    if (texto("TITLE").trimmed().isEmpty())
        return focaErro(DBTitle, u8("O preenchimento do campo TÍTULO é obrigatório"));

    // Read before GravaProduto, because saving ends the insert state this depends on.
    const bool novo = DM->LV.state() == db::DataSetState::Insert;
    // Asked before the save: no question waits while the step holds its locks.
    const QString status = texto("STATCD");
    // The question appears only when an existing product changes to "X" or "D". A product opened
    // with "X" and saved with "X" does not ask, but going from "X" to "D" does, since the status
    // differs.
    const bool esgota = !novo && status != vStatus
        && (status == QLatin1String("X") || status == QLatin1String("D"))
        && ui::ui().message(u8(Atencao),
                            u8("Você alterou o status deste produto para esgotado.\rCancelar reservas, "
                               "orçamentos e pedidos pendentes?"),
                            ui::Icon::Question, ui::Yes | ui::No)
               == ui::Yes;
    // Carries what the row itself does not tell: whether a code must be generated, and the status
    // and price from before the edit.
    GravacaoProduto g;
    g.gerarCodigo = DBCod->text().trimmed().toUpper() == QLatin1String("GERAR");
    g.statusAnterior = vStatus;
    g.precoAnterior = vPrecoAnt;
    const ProdutoGravado gravado = GravaProduto(DM->LV, g);
    DBCod->setEnabled(false);
    vNbook = gravado.nbook;
    vISBN1 = gravado.isbn1;
    vStatus = gravado.status;
    // The product is closed and the typing flag lowered before any message appears, so the form
    // holds no pending edit while the user reads.
    DM->LV.close();
    digitado_ = false;
    for (const QString& a : gravado.avisos)
        ui::warning(a, u8(Atencao));
    if (gravado.novo)
        ui::showMessage(u8("Código do produto: ") + gravado.nbook, u8(Atencao));
    // Runs on the answer given before the save, and only once GravaProduto has returned, with the
    // code it reported.
    if (esgota)
        Bib::EsgotaProduto(gravado.nbook);
    encerraFicha();
    // When the screen was opened for a single product it closes after the save. Selecionado is set
    // before close() so that the caller can tell a save from Cancelar, which closes without
    // setting it.
    if (SoIncluir || SoAlterar) {
        Selecionado = true;
        close();
    }
}

void TFrmCadLv::encerraFicha()
{
    // The common way back to the list for saving, cancelling and viewing. It undoes what
    // Visualizar changed, so the next record opens with its Cancel button.
    visualizando_ = false;
    MostraLista();
    BtnCancelar->show();
}

// Drops the edit and closes the product before the list returns. The typing flag is lowered too,
// so nothing counts as unsaved when the screen closes itself below.
void TFrmCadLv::Cancelar()
{
    if (DM->LV.editing())
        DM->LV.cancel();
    DM->LV.close();
    digitado_ = false;
    encerraFicha();
    if (SoIncluir || SoAlterar)
        close();
}

void TFrmCadLv::Excluir()
{
    // Deletion starts from the list's own dataset, so no product has to be open in DM->LV.
    ExcluiProdutoDaLista(DM->PesqLv, QStringLiteral("LvExcl"));
}

} // namespace nvx::catalog

/*
 * Runs the product registry over LIVROS on two pages: a list searched into DM->PesqLv and a record
 * held in DM->LV, both datasets shared through the data module. Typing in a record control goes
 * straight to its column through campos_ and raises digitado_, so validation and saving read the
 * columns, not the controls. Incluir, Alterar and Visualizar go through AbreLv, which loads the
 * list's current row, or no row when the list is closed. Confirmar and Cancelar end the edit and
 * return to the list through encerraFicha.
 */
#include "catalog/tfrmcadprod.h"
#include "catalog/textoscatalogo.h"
#include "catalog/acoesproduto.h"
#include "catalog/escolhafornecedor.h"
#include "catalog/listacadastro.h"
#include "catalog/nomecodigo.h"
#include "catalog/gravacaoproduto.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_esgotado.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/dvs.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace nvx::catalog {

using core::DM;
namespace db = nvx::db;

namespace {

// Returns a reference, so an assignment writes into the current row of DM->LV; the dataset must be
// in insert or edit state by then.
db::Field& campoProduto(const char* coluna)
{
    return DM->LV.fieldByName(QString::fromLatin1(coluna));
}

QString textoProduto(const char* coluna)
{
    return campoProduto(coluna).asString();
}

// A barcode of 12 to 14 digits whose last one is its EAN check digit.
bool codigoBarrasValido(const QString& codigo)
{
    // The pattern is tested first, so ValidaEAN sees nothing but 12 to 14 digits. An empty code
    // fails here, which makes the barcode mandatory when saving.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{12,14}$"));
    return digitos.match(codigo).hasMatch() && DVs::ValidaEAN(codigo);
}

} // namespace

// The base form gets the list as its table, while campos_ binds the record controls to DM->LV. LV
// is closed before its SQL is replaced; the query stays unopened until AbreLv fills vnbook.
TFrmCadProd::TFrmCadProd(QWidget* parent)
    : TFrmManPageControl(&DM->PesqLv, parent), campos_(DM->LV)
{
    monta();
    if (DM->PesqLv.active())
        DM->PesqLv.close();
    DM->LV.close();
    DM->LV.setSql(QStringLiteral("select * from livros where (nbook= :vnbook)"));
    if (!DM->Tipo_Produto.active())
        DM->Tipo_Produto.open();
}

TFrmCadProd::~TFrmCadProd()
{
    // The data module may already be gone when the form is destroyed, hence the test. A pending
    // edit is cancelled before the shared dataset is closed.
    if (DM) {
        if (DM->LV.editing())
            DM->LV.cancel();
        DM->LV.close();
    }
}

// Builds a label and the edit under it, and binds the edit to a column of DM->LV. For y = 44 the
// label sits at 44 and the edit at 60, which is why the buttons beside a field are placed 16
// pixels below the y given here.
QLineEdit* TFrmCadProd::campo(QWidget* pai, const char* nome, const char* coluna, const char* titulo, int x, int y,
                              int w)
{
    core::CriaRotulo(pai, QByteArray(QByteArray("Lb") + nome).constData(), titulo)->setGeometry(x, y, w + 30, 16);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y + 16, w, 22);
    campos_.adiciona(e, QString::fromLatin1(coluna));
    // textEdited fires for typing but not for setText, so loading a record neither writes back nor
    // marks it as changed. Code that fills a control with setText has to call campos_.grava
    // itself.
    connect(e, &QLineEdit::textEdited, this, [this, e] {
        core::Protegido([this, e] {
            if (campos_.grava(e))
                digitado_ = true;
        });
    });
    // textChanged also fires for setText, so the names beside the codes follow a picker's choice
    // too. During a load the refresh is skipped, because carregaFicha does it once at the end
    // instead of once per field.
    connect(e, &QLineEdit::textChanged, this, [this] {
        if (!campos_.carregando())
            core::Protegido([this] { atualizaRotulos(); });
    });
    return e;
}

void TFrmCadProd::monta()
{
    setObjectName(QStringLiteral("FrmCadProd"));
    setWindowTitle(u8("Cadastro de Produtos"));
    resize(780, 540);
    Painel->setFixedHeight(120);
    LbPesquisa->setText(u8("Código:"));
    // Search fields are not registered in campos_, so typing in them leaves the record alone. The
    // edit starts 62 pixels after its label: x = 240 puts EdtGrupo at 302.
    const auto criterio = [this](const char* nome, const char* titulo, int x, int y, int w) {
        core::CriaRotulo(Painel, QByteArray(QByteArray("Lb") + nome).constData(), titulo)->setGeometry(x, y + 3, 60, 18);
        auto* e = new QLineEdit(Painel);
        e->setObjectName(QString::fromLatin1(nome));
        e->setGeometry(x + 62, y, w, 22);
        return e;
    };
    EdtGrupo = criterio("EdtGrupo", "Grupo:", 240, 59, 160);
    EdtTitulo = criterio("EdtTitulo", "Título:", 8, 89, 330);
    EdtEdit = criterio("EdtEdit", "Fabric:", 420, 59, 70);
    LblEdit = core::CriaRotulo(Painel, "LblEdit", "Todos");
    LblEdit->setGeometry(560, 62, 200, 18);
    BtnFiltrar = core::CriaBotao(Painel, "BtnFiltrar", "&Filtrar");
    BtnFiltrar->setGeometry(420, 89, 80, 22);
    BtnLimpar = core::CriaBotao(Painel, "BtnLimpar", "&Limpar");
    BtnLimpar->setGeometry(505, 89, 80, 22);
    // Lets eventFilter turn Enter in these two fields into a search.
    for (QLineEdit* e : {EdtGrupo, EdtTitulo})
        e->installEventFilter(this);
    Modelo()->setColumns({u8("nbook"), u8("shortn"), u8("author"), u8("title"), u8("sellpr")},
                         {u8("Código"), u8("Fabricante"), u8("Grupo"), u8("title"), u8("sellpr")});

    auto* c = new QWidget;
    c->setObjectName(QStringLiteral("PnFicha"));
    static_cast<QVBoxLayout*>(TbsFicha->layout())->insertWidget(0, c, 1);
    // Inserted at index 0 after the card, so the 40 pixels end up above it.
    static_cast<QVBoxLayout*>(TbsFicha->layout())->insertSpacing(0, 40);
    DBCod = campo(c, "DBCod", "NBOOK", "Código", 8, 0, 70);
    DBCod->setToolTip(u8("Digite o código ou deixe em BRANCO para GERAR"));
    DBISBN = campo(c, "DBISBN", "ISBN1", "Cód Barras", 90, 0, 130);
    DBEdit = campo(c, "DBEdit", "PUBLISHER", "Fabric", 8, 44, 70);
    LblEditora = core::CriaRotulo(c, "LblEditora");
    LblEditora->setGeometry(85, 62, 220, 18);
    DbForn = campo(c, "DbForn", "SUPPLIER", "Distrib", 320, 44, 70);
    LblForn = core::CriaRotulo(c, "LblForn");
    LblForn->setGeometry(397, 62, 220, 18);
    DBAuthor = campo(c, "DBAuthor", "AUTHOR", "Grupo", 8, 88, 160);
    DBTitle = campo(c, "DBTitle", "TITLE", "Título", 180, 88, 500);
    DBEspec = campo(c, "DBEspec", "SUBJ1", "Espec", 8, 132, 50);
    auto* btnEspec = core::CriaBotao(c, "BtnEspec", "&1");
    btnEspec->setGeometry(62, 148, 24, 22);
    LblEspec = core::CriaRotulo(c, "LblEspec");
    LblEspec->setGeometry(90, 150, 150, 18);
    DBStatus = campo(c, "DBStatus", "STATCD", "Status", 250, 132, 30);
    auto* btnStatus = core::CriaBotao(c, "BtnStatus", "&T");
    btnStatus->setGeometry(284, 148, 24, 22);
    LblStatus = core::CriaRotulo(c, "LblStatus");
    LblStatus->setGeometry(312, 150, 120, 18);
    // Controls that no other method needs by name are created without keeping the pointer; campos_
    // still loads and saves them.
    campo(c, "DBStatDt", "STATDT", "Dt Status", 440, 132, 80);
    DBTipoProd = campo(c, "DBTipoProd", "TPPROD", "Tipo", 530, 132, 40);
    auto* btnTipo = core::CriaBotao(c, "BtnTipoProd", "&T");
    btnTipo->setGeometry(574, 148, 24, 22);
    LblTipoProd = core::CriaRotulo(c, "LblTipoProd");
    LblTipoProd->setGeometry(602, 150, 160, 18);
    DBList = campo(c, "DBList", "LIST", "Pr Compra", 8, 176, 80);
    campo(c, "DBSellPr", "SELLPR", "Pr Venda:", 100, 176, 80);
    campo(c, "DBPrCusto", "PRCUSTO", "Pr Custo:", 192, 176, 80);
    campo(c, "DBDisc", "DISC", "Desc % Fornec", 284, 176, 80);
    campo(c, "DBUnid", "UNID", "Unid", 376, 176, 50);
    campo(c, "DBMgVarejo", "MGVAREJO", "MgVarejo", 438, 176, 70);
    campo(c, "DBMgAtacado", "MGATACADO", "Mg Atacado", 520, 176, 70);
    campo(c, "DBQtPag", "QTPAG", "Qt Pag", 8, 220, 60);
    campo(c, "DBEstMin", "ESTMIN", "Est Mínimo", 80, 220, 60);
    campo(c, "DBNsuppl", "NSUPPL", "#ProdFornec", 152, 220, 100);
    campo(c, "DBPeso", "PESO", "Peso (g)", 264, 220, 60);
    campo(c, "DBFormato", "FORMATO", "Formato", 336, 220, 70);
    core::CriaRotulo(c, "LbOrigem", "&Origem")->setGeometry(420, 220, 60, 16);
    // The combo is not bound through campos_: the handler below writes DI and carregaFicha reads
    // it back.
    DBOrigem = new QComboBox(c);
    DBOrigem->setObjectName(QStringLiteral("DBOrigem"));
    DBOrigem->addItems({u8("Nacional"), u8("Importado")});
    DBOrigem->setGeometry(420, 236, 110, 22);
    // activated fires on a user's choice but not on setCurrentIndex, so showing a record does not
    // write DI. Index 1 stores "I", index 0 stores "D".
    connect(DBOrigem, &QComboBox::activated, this, [this](int i) {
        if (DM->LV.editing()) {
            campoProduto("DI") = i == 1 ? QStringLiteral("I") : QStringLiteral("D");
            digitado_ = true;
        }
    });

    // The code registries answer into their column as if typed.
    const auto escolhe = [this](QLineEdit* destino, const char* caption, const char* sql) {
        QString codigo, nome;
        // Outside an edit, or when the picker gives no choice, the field keeps its value.
        if (!DM->LV.editing() || !core::escolheNoCadastro(u8(caption), u8(sql), codigo, nome, this))
            return;
        destino->setText(codigo);
        // setText does not emit textEdited, so the column has to be written by hand.
        campos_.grava(destino);
        destino->setFocus();
    };
    // escolhe is captured by copy because the local lambda is gone once monta returns, while the
    // button keeps its handler.
    Liga(btnEspec, [=, this] { escolhe(DBEspec, "Cadastro de Especialidades", "select * from espec order by nome"); });
    Liga(btnStatus, [=, this] { escolhe(DBStatus, "Cadastro de Status", "select * from status order by nome"); });
    Liga(btnTipo, [this] { BtnTipoProdClick(); });
    for (const char* b : {"BtnEditoraLista", "BtnEditora", "BtnForn"}) {
        auto* botao = core::CriaBotao(QByteArray(b) == "BtnEditoraLista" ? Painel : c, b,
                                      QByteArray(b) == "BtnForn" ? "&D" : "&F");
        if (QByteArray(b) == "BtnEditoraLista")
            botao->setGeometry(535, 59, 24, 22);
        else
            botao->setGeometry(QByteArray(b) == "BtnForn" ? 392 : 80, 60, 24, 22);
        // The list's button fills the manufacturer criterion; the record's, while the
        // record is edited, the manufacturer or supplier column, its name shown beside.
        QLineEdit* destino = QByteArray(b) == "BtnEditoraLista" ? EdtEdit : QByteArray(b) == "BtnForn" ? DbForn : DBEdit;
        Liga(botao, [this, destino] {
            // The list's button works at any time; the other two need a record being edited.
            if (destino != EdtEdit && !DM->LV.editing())
                return;
            const QString codigo = EscolheFornecedor(this);
            if (codigo.isEmpty())
                return;
            // Setting the text also refreshes the name shown beside it: through EdtEditChange for
            // the list criterion, through atualizaRotulos for the record fields.
            destino->setText(codigo);
            if (destino != EdtEdit)
                campos_.grava(destino);
            destino->setFocus();
        });
    }

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtEditChange(); }); });
    // These two are watched for loss of focus: DBCod to check the code, EdtPesquisa to run the
    // search.
    DBCod->installEventFilter(this);
    EdtPesquisa->installEventFilter(this);
}

bool TFrmCadProd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == EdtGrupo || watched == EdtTitulo)) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Focus moves to the grid only when rows were found; otherwise it stays where
            // BtnFiltrarClick put it after its warning.
            core::Protegido([this] {
                BtnFiltrarClick();
                if (DM->PesqLv.active() && !DM->PesqLv.isEmpty())
                    GrdManutencao->setFocus();
            });
            // Enter is consumed here so that it gets no further handling. The FocusOut cases below
            // fall through to the base instead, since the edit still needs that event.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == DBCod)
            core::Protegido([this] { DBCodExit(); });
        else if (watched == EdtPesquisa && !EdtPesquisa->text().trimmed().isEmpty())
            core::Protegido([this] { BtnFiltrarClick(); });
    }
    return TFrmManPageControl::eventFilter(watched, event);
}

void TFrmCadProd::EdtPesquisaKeyPress(QChar& Key)
{
    if (Key == QChar(13))
        BtnFiltrarClick();
}

bool TFrmCadProd::HaDadosDigitados() const
{
    // Both tests are needed: digitado_ can stay set after an edit is cancelled elsewhere, as
    // AbreLv does, and an edit just opened has nothing typed yet.
    return DM->LV.editing() && digitado_;
}

void TFrmCadProd::formClose()
{
    TFrmManPageControl::formClose();
    if (DM->LV.editing())
        DM->LV.cancel();
    DM->LV.close();
}

void TFrmCadProd::focaErro(QWidget* controle, const QString& mensagem)
{
    // The message comes first, so that the focus lands on the faulty control once the dialog is
    // closed.
    ui::warning(mensagem, u8(Atencao));
    controle->setFocus();
}

// ---------------------------------------------------------------------------
// List page

void TFrmCadProd::BtnFiltrarClick()
{
    db::Query& q = DM->PesqLv;
    // Closed before the criteria are checked, so a refused search leaves no old list behind for
    // Alterar or Visualizar to act on.
    q.close();
    Bib::CriteriosProduto k;
    k.codigo = EdtPesquisa->text().trimmed().toUpper();
    k.outraFormaSempre = true;
    // A code takes precedence: when one is given, group, title and manufacturer are ignored.
    const bool porCodigo = !k.codigo.isEmpty();
    if (!porCodigo) {
        k.autor = EdtGrupo->text().trimmed().toUpper();
        k.titulo = EdtTitulo->text().trimmed().toUpper();
        const QString fabricante = EdtEdit->text().trimmed().toUpper();
        if (k.autor.isEmpty() && k.titulo.isEmpty() && fabricante.isEmpty())
            return focaErro(EdtPesquisa, u8("É necessário preencher pelo menos 1 campo de pesquisa."));
        if (!fabricante.isEmpty()) {
            // The manufacturer is resolved first, and the search then uses the CODIGO of the row
            // found in DM->Fornec rather than the typed text. If nothing matches, no product query
            // is run.
            if (!Bib::AchaFornecedor(fabricante))
                return focaErro(EdtPesquisa, u8("Não existem produtos com estes critérios"));
            k.editora = DM->Fornec[QStringLiteral("CODIGO")].asString();
        }
    }
    AbreListaCadastro(q, k, QString(), QStringLiteral("lv.author, lv.title"));
    if (q.isEmpty())
        return focaErro(EdtPesquisa,
                        porCodigo ? u8("Código não cadastrado") : u8("Não existem produtos com estes critérios"));
    q.first();
}

void TFrmCadProd::BtnLimparClick()
{
    DM->PesqLv.close();
    for (QLineEdit* e : {EdtPesquisa, EdtGrupo, EdtTitulo, EdtEdit})
        e->clear();
    // Clearing EdtEdit does call EdtEditChange, but that ignores an empty code, so the label is
    // reset here.
    LblEdit->setText(u8("Todos"));
    EdtPesquisa->setFocus();
}

void TFrmCadProd::EdtEditChange()
{
    const QString codigo = EdtEdit->text().trimmed();
    // The lookup waits for exactly six characters, so shorter input costs no query per key. The
    // name is shown only when a single supplier matches.
    if (codigo.size() == 6 && Bib::AchaFornecedor(codigo) && DM->Fornec.recordCount() == 1)
        LblEdit->setText(DM->Fornec[QStringLiteral("NOME")].asString());
}

// ---------------------------------------------------------------------------
// Record page

void TFrmCadProd::AbreLv()
{
    // With no list row, the key "nenhum" is used to open LV without a record. Incluir relies on
    // this by closing the list first.
    const bool lista = DM->PesqLv.active() && !DM->PesqLv.isEmpty();
    // LV may still hold an unfinished edit; it is dropped before the dataset is reopened with
    // another key.
    if (DM->LV.editing())
        DM->LV.cancel();
    DM->LV.close();
    DM->LV.setParam(QStringLiteral("vnbook"), lista ? DM->PesqLv[QStringLiteral("nbook")].asString()
                                                    : QStringLiteral("nenhum"));
    DM->LV.open();
    MostraFicha();
    carregaFicha();
}

// Has to run again after insert() or edit(), because the origin combo is enabled according to the
// state of LV at this moment. A DI other than "I" shows as the first item.
void TFrmCadProd::carregaFicha()
{
    campos_.carrega();
    DBOrigem->setCurrentIndex(DM->LV.active() && textoProduto("DI") == QLatin1String("I") ? 1 : 0);
    DBOrigem->setEnabled(DM->LV.editing());
    atualizaRotulos();
}

void TFrmCadProd::atualizaRotulos()
{
    if (!DM->LV.active())
        return;
    // Names are looked up from the text in the controls, so they follow the typing. A blank
    // supplier code gives a blank label without a lookup.
    LblEditora->setText(DBEdit->text().trimmed().isEmpty() ? QString() : Bib::NomeFornecedor(DBEdit->text()));
    LblForn->setText(DbForn->text().trimmed().isEmpty() ? QString() : Bib::NomeFornecedor(DbForn->text()));
    LblEspec->setText(NomeDoCodigo("espec", DBEspec->text().trimmed()));
    LblStatus->setText(NomeDoCodigo("status", DBStatus->text().trimmed()));
    LblTipoProd->setText(NomeDoCodigo("tipo_produto", DBTipoProd->text().trimmed()));
}

void TFrmCadProd::Incluir()
{
    // Closing the list makes AbreLv open LV with no row, ready for the insert.
    DM->PesqLv.close();
    AbreLv();
    digitado_ = false;
    DM->LV.insert();
    campoProduto("BINDING") = "P";
    campoProduto("DI") = "D";
    campoProduto("MOEDA") = "R$";
    campoProduto("TPPROD") = "L";
    // Second load, after the one in AbreLv: it brings the defaults just set into the controls and
    // enables the origin combo.
    carregaFicha();
    LblEditora->clear();
    LblEspec->clear();
    LblStatus->clear();
    // Undoes what an earlier Alterar may have left: a disabled code field and a read-only purchase
    // price.
    DBCod->setEnabled(true);
    DBList->setReadOnly(false);
    DBCod->setFocus();
    BtnProcesso->setIcon(BtnIncluir->icon());
    LblProcesso->setText(u8("Inclusão de Dados"));
}

void TFrmCadProd::Alterar()
{
    if (!DM->PesqLv.active() || DM->PesqLv.isEmpty())
        return;
    AbreLv();
    // Must come before carregaFicha, which sets the origin combo from the editing state.
    DM->LV.edit();
    digitado_ = false;
    carregaFicha();
    // Codes of five characters keep the list price they came with.
    DBList->setReadOnly(textoProduto("NBOOK").trimmed().size() == 5);
    // The code identifies the row being changed, so it can be typed only on a new product.
    DBCod->setEnabled(false);
    BtnProcesso->setIcon(BtnAlterar->icon());
    LblProcesso->setText(u8("Alteração de Dados"));
}

void TFrmCadProd::Visualizar()
{
    if (!DM->PesqLv.active() || DM->PesqLv.isEmpty())
        return;
    // LV stays in browse state, so Confirmar just goes back to the list. encerraFicha shows the
    // hidden cancel button again.
    AbreLv();
    BtnCancelar->hide();
    BtnProcesso->setIcon(BtnVisualizar->icon());
    LblProcesso->setText(u8("Visualização de Dados"));
}

void TFrmCadProd::DBCodExit()
{
    if (!DM->LV.editing())
        return;
    const QString cod = DBCod->text().trimmed().toUpper();
    if (cod.isEmpty()) {
        // "GERAR" is a marker that Confirmar replaces with a generated code; the reload shows it
        // in the field.
        campoProduto("NBOOK") = "GERAR";
        carregaFicha();
        return;
    }
    // Only a new product is checked for a duplicate code, and the marker is exempt. ExisteLv has
    // already warned when it returns true, so what remains is to send the user back to the field.
    if (DM->LV.state() != db::DataSetState::Insert || cod == QLatin1String("GERAR") || !ExisteLv(u8("nbook"), cod))
        return;
    DBCod->setFocus();
}

bool TFrmCadProd::ExisteLv(const QString& coluna, const QString& valor)
{
    // The column is one of this screen's own names, never typed text.
    db::Query t(&DM->connection());
    // The column name can only become isbn1 or nbook, anything else counting as nbook, and the
    // value travels as a parameter. A query of its own keeps LV and the list where they are.
    t.setSql(QStringLiteral("select nbook, isbn1, author, title, ano, edition from livros where %1=:v")
                 .arg(coluna == QLatin1String("isbn1") ? QStringLiteral("isbn1") : QStringLiteral("nbook")));
    t.setParam(QStringLiteral("v"), valor);
    t.open();
    if (t.isEmpty())
        return false;
    AvisaProdutoCadastrado(t);
    return true;
}

void TFrmCadProd::BtnTipoProdClick()
{
    if (!DM->LV.editing())
        return;
    const QVariantMap escolhido =
        core::escolheEmTela({QStringLiteral("TFrmCadTipoProd"), {}}, this, QStringLiteral("BtnTipoProdClick"));
    // An empty map means nothing was chosen, and the current type stays.
    if (escolhido.isEmpty())
        return;
    DBTipoProd->setText(escolhido.value(QStringLiteral("CODIGO")).toString());
    campos_.grava(DBTipoProd);
}

void TFrmCadProd::Confirmar()
{
    // Reached when the record was only being viewed: there is nothing to save.
    if (!DM->LV.editing())
        return encerraFicha();
    // The checks stop at the first failure, before the transaction starts, and leave the record in
    // edit with the focus on the field concerned.
    if (!codigoBarrasValido(textoProduto("ISBN1").trimmed()))
        return focaErro(DBISBN, u8("Código de Barras inválido !!!"));
    if (textoProduto("PUBLISHER").trimmed().isEmpty())
        return focaErro(DBEdit, u8("Selecione a  EDITORA antes de continuar"));
    if (textoProduto("TITLE").trimmed().isEmpty())
        return focaErro(DBTitle, u8("O prenchimento do campo TÍTULO é obrigatório"));
    // Read before post(), which takes the dataset out of the insert state.
    const bool novo = DM->LV.state() == db::DataSetState::Insert;
    const QString codigoDigitado = textoProduto("NBOOK");
    // The registration and change dates of this registry are the workstation's.
    const QDate hoje = QDate::currentDate();
    QStringList avisos;
    try {
        db::Transaction t(DM->connection());
        if (novo) {
            DBCod->setEnabled(false);
            campoProduto("DTCAD") = hoje;
        }
        // A blank code and "gerar" in either case both ask for a new one. It is generated inside
        // the transaction that posts the row, and its warnings are collected in avisos.
        if (codigoDigitado.trimmed().toUpper() == QLatin1String("GERAR") || codigoDigitado.trimmed().isEmpty())
            campoProduto("NBOOK") = NovoNbook(textoProduto("AUTHOR"), avisos);
        campoProduto("DTATUAL") = hoje;
        campoProduto("CADLOCAL") = "S";
        // Kept in a member because LV is closed before the method ends and the code is still
        // needed for the message.
        vNbook = textoProduto("NBOOK");
        DM->LV.post();
        t.commit();
    } catch (...) {
        // The row stays as typed, to be saved again with a fresh code.
        if (DM->LV.editing())
            campoProduto("NBOOK") = codigoDigitado;
        // The field becomes typeable again only for a new product; the exception then goes on to
        // the caller.
        DBCod->setEnabled(novo);
        throw;
    }
    digitado_ = false;
    // Warnings wait until after the commit, so no dialog keeps the transaction open.
    for (const QString& a : avisos)
        ui::warning(a, u8(Atencao));
    if (novo)
        ui::showMessage(u8("Código do produto: ") + vNbook, u8(Atencao));
    DM->LV.close();
    encerraFicha();
}

void TFrmCadProd::encerraFicha()
{
    MostraLista();
    // Visualizar hides this button; showing it here restores it whichever way the record page was
    // left.
    BtnCancelar->show();
}

void TFrmCadProd::Cancelar()
{
    if (DM->LV.editing())
        DM->LV.cancel();
    digitado_ = false;
    encerraFicha();
}

void TFrmCadProd::Excluir()
{
    // Deletion works on the list's current row. LV is closed only when it succeeds, since it could
    // still hold the deleted product.
    if (ExcluiProdutoDaLista(DM->PesqLv, QString()))
        DM->LV.close();
}

} // namespace nvx::catalog

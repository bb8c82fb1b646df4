/*
 * Takes a marketplace sheet into CAD_EV, lets the user resolve the rows left without a product,
 * and turns the result into stock entries. The chosen sheet is read into planilha_ and the import
 * hands it to checagem_, which does the writing. DM->CAD_EV is the list on screen, and the row
 * buttons act on its current record. After a change abreAcervo reruns the query and goes back to
 * the first row, so a handler that must keep its place holds the row's code and locates it again.
 * mostraContagem sets the title, whose wording also decides who may enter stock.
 */
#include "exchange/marketplace/tfrmimpxlsev.h"
#include "catalog/tfrmcadlv.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/marketplace/arquivosev.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::exchange::marketplace {

using core::DM;

// The grid's rows: red without product, fuchsia for several candidates; number and
// price right-aligned, the price with two decimals.
class GradeAcervo : public QIdentityProxyModel {
public:
    // The source is kept in its own type as well, because data() needs its dataSet() and
    // fieldIndex(), which the base proxy does not offer. It has to outlive the proxy.
    GradeAcervo(db::DataSetModel* fonte, QObject* parent) : QIdentityProxyModel(parent), fonte_(fonte)
    {
        setSourceModel(fonte);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        db::DataSet& ds = *fonte_->dataSet();
        // The identity proxy leaves rows as they are, so index.row() serves the data set directly;
        // a grid column is not a field number and has to be translated.
        const int campo = fonte_->fieldIndex(index.column());
        if (role == Qt::ForegroundRole) {
            // The colour depends on the row's NBOOK whatever the column, so a whole line takes one
            // colour. Trimming makes a value of spaces red like an empty one.
            const QString nbook = ds.valueAt(index.row(), ds.fieldByName(QStringLiteral("NBOOK")).index()).toString().trimmed();
            if (nbook.isEmpty())
                return QColor(Qt::red);
            if (nbook == QLatin1String("DUPLIC"))
                return QColor(Qt::magenta);
            return QColor(Qt::black);
        }
        // A column with no field behind it gets an empty name, matches none of the tests below and
        // ends in the plain proxy answer.
        const QString nome = campo >= 0 ? ds.field(campo).name().toUpper() : QString();
        const bool direita = nome == QLatin1String("COD_EV") || nome == QLatin1String("PRECO");
        if (direita && role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (nome == QLatin1String("PRECO") && role == Qt::DisplayRole)
            return formatMoney(ds.valueAt(index.row(), campo).toDouble(), 2);
        return QIdentityProxyModel::data(index, role);
    }

private:
    db::DataSetModel* fonte_;
};

namespace {

// Indexed by the position of the checked radio button in abreAcervo, so both orders must stay the
// same: everything, linked, without product, several candidates. The filled entries begin with "
// and " because they are appended to a where clause that already has a condition.
const char* const kFiltrosAcervo[] = {
    "",
    " and nbook is not null and nbook <> '' and nbook <> 'DUPLIC'",
    " and (nbook is null or nbook = '')",
    " and nbook = 'DUPLIC'",
};
// Sort fields for the same positions. abreAcervo applies them from position 1 on; the full list
// keeps the cod_ev order of its SQL.
const char* const kOrdensAcervo[] = {"TITULO;ISBN", "TITULO;ISBN", "ISBN;TITULO", "ISBN;TITULO"};

QString contagem(int n)
{
    return formatNumber(n, 0);
}

} // namespace

// Builds the body above what the base form already has, then wires the signals. checagem_ takes
// DM's connection in the initialiser list, so DM must exist before the form does. No query runs
// here; formShow opens the list.
TFrmImpXLSEV::TFrmImpXLSEV(QWidget* parent) : TFrmModFiltro(parent), checagem_(DM->connection())
{
    setObjectName(QStringLiteral("FrmImpXLSEV"));
    setWindowTitle(QStringLiteral("Importação/Checagem de Acervo da Estante Virtual"));
    LblProcesso->setText(QStringLiteral("Importação/Checagem de Acervo"));
    BtnVis->setText(QStringLiteral("&Cadastrar"));
    BtnImp->setText(QStringLiteral("&Layout"));
    Liga(BtnImp, [this] { BtnImpClick(); });

    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    LblTitRotina = core::CriaRotulo(corpo, "LblTitRotina");
    QFont f = LblTitRotina->font();
    f.setBold(true);
    LblTitRotina->setFont(f);
    v->addWidget(LblTitRotina);
    CriaLinhaArquivoEV(corpo, v, NomeArq, BtnSelArq, BtnImpXLS);
    ImpTodos = new QCheckBox(QStringLiteral("Importar todos os livros, mesmo sem ISBN ou Editora"), corpo);
    ImpTodos->setObjectName(QStringLiteral("ImpTodos"));
    ImpTodos->setTristate(true);
    // The partial state stands for a choice not made yet, and BtnImpXLSClick refuses to run while
    // it lasts.
    ImpTodos->setCheckState(Qt::PartiallyChecked);
    // Once chosen, the box is either ticked or not.
    connect(ImpTodos, &QCheckBox::clicked, this, [this] {
        if (ImpTodos->checkState() == Qt::PartiallyChecked)
            ImpTodos->setCheckState(Qt::Unchecked);
        // With three states left on, later clicks would bring the undecided state back.
        ImpTodos->setTristate(false);
    });
    v->addWidget(ImpTodos);
    auto* proc = new QHBoxLayout;
    LblProc = core::CriaRotulo(corpo, "LblProc", "Processamento: ");
    Barra = new QProgressBar(corpo);
    Barra->setObjectName(QStringLiteral("Barra"));
    LblQtXLS = core::CriaRotulo(corpo, "LblQtXLS");
    proc->addWidget(LblProc);
    proc->addWidget(Barra, 1);
    proc->addWidget(LblQtXLS);
    v->addLayout(proc);
    // Kept out of sight until AbrePlanilha has a sheet to process.
    for (QWidget* w : std::initializer_list<QWidget*>{LblProc, Barra, LblQtXLS})
        w->hide();
    auto* mostrar = new QGridLayout;
    mostrar->addWidget(core::CriaRotulo(corpo, "LblMostrar", "Mostrar:"), 0, 0);
    Todos = new QRadioButton(QStringLiteral("Todos"), corpo);
    Cadastrados = new QRadioButton(QStringLiteral("Cadastrados"), corpo);
    SemCadastro = new QRadioButton(QStringLiteral("Sem Cadastro"), corpo);
    Duplicados = new QRadioButton(QStringLiteral("Duplicados"), corpo);
    LblTotal = core::CriaRotulo(corpo, "LblTotal");
    LblCadastrados = core::CriaRotulo(corpo, "LblCadastrados");
    NaoCad = core::CriaRotulo(corpo, "NaoCad");
    LblDuplicados = core::CriaRotulo(corpo, "LblDuplicados");
    int col = 1;
    // Each button is paired with the label of its count. nomes runs in the same order, and k walks
    // it in step with the loop.
    const std::pair<QRadioButton*, QLabel*> pares[] = {
        {Todos, LblTotal}, {Cadastrados, LblCadastrados}, {SemCadastro, NaoCad}, {Duplicados, LblDuplicados}};
    const char* const nomes[] = {"Todos", "Cadastrados", "SemCadastro", "Duplicados"};
    int k = 0;
    for (const auto& [r, l] : pares) {
        r->setObjectName(QString::fromLatin1(nomes[k++]));
        mostrar->addWidget(r, 0, col++);
        mostrar->addWidget(l, 0, col++);
        l->hide();
        connect(r, &QRadioButton::clicked, this, [this] { TodosClick(); });
    }
    Todos->setChecked(true);
    v->addLayout(mostrar);
    auto* busca = new QHBoxLayout;
    EdCodigo = new QLineEdit(corpo);
    EdCodigo->setObjectName(QStringLiteral("EdCodigo"));
    EdTitulo = new QLineEdit(corpo);
    EdTitulo->setObjectName(QStringLiteral("EdTitulo"));
    BtnBuscar = core::CriaBotao(corpo, "BtnBuscar", "&Buscar", 5);
    busca->addWidget(core::CriaRotulo(corpo, "LblCodigo", "Código:"));
    busca->addWidget(EdCodigo);
    busca->addWidget(core::CriaRotulo(corpo, "LblTitulo", "Título:"));
    busca->addWidget(EdTitulo, 1);
    busca->addWidget(BtnBuscar);
    v->addLayout(busca);
    Grid = core::CriaGradeLista(corpo, &DM->CAD_EV,
                                {QStringLiteral("COD_EV"), QStringLiteral("NBOOK"), QStringLiteral("ISBN"),
                                 QStringLiteral("TITULO"), QStringLiteral("EDITORA"), QStringLiteral("EDICAO"),
                                 QStringLiteral("ANO"), QStringLiteral("STATCD"), QStringLiteral("PRECO")},
                                {QStringLiteral("Cod EV"), QStringLiteral("#Livro"), QStringLiteral("ISBN"),
                                 QStringLiteral("Título"), QStringLiteral("Editora"), QStringLiteral("Ed"),
                                 QStringLiteral("Ano"), QStringLiteral("St"), QStringLiteral("Preço")});
    Grid->setToolTip(QStringLiteral("Clique 2 vezes para CADASTRAR o item selecionado, caso ele não conste no  cadastro "
                                    "de produtos."));
    // The cast relies on CriaGradeLista having given the grid a DataSetModel. The proxy then goes
    // between that model and the view, while fonte stays in use by the header's click handler.
    auto* fonte = static_cast<db::DataSetModel*>(Grid->model());
    modelo_ = new GradeAcervo(fonte, Grid);
    Grid->setModel(modelo_);
    core::LarguraColunas(Grid);
    v->addWidget(Grid, 1);
    auto* botoes = new QHBoxLayout;
    BtnEstoque = core::CriaBotao(corpo, "BtnEstoque", "&Estoque", 0, "Ajusta o estoque, assumindo o Acervo como estoque físico");
    BtnPesquisar = core::CriaBotao(corpo, "BtnPesquisar", "&Pesquisar", 5);
    BtnExcluir = core::CriaBotao(corpo, "BtnExcluir", "&Excluir", 1);
    BtnMaiusculas = core::CriaBotao(corpo, "BtnMaiusculas", "&Maiúsculas");
    for (QPushButton* b : {BtnEstoque, BtnPesquisar, BtnExcluir, BtnMaiusculas})
        botoes->addWidget(b);
    botoes->addStretch();
    v->addLayout(botoes);
    // The cast takes the base form's layout to be a QVBoxLayout. Position 0 puts the body on top,
    // and the stretch of 1 lets it grow with the window.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    resize(960, 600);
    LISTA_IMAGENS(this);

    Liga(BtnSelArq, [this] { BtnSelArqClick(); });
    Liga(BtnImpXLS, [this] { BtnImpXLSClick(); });
    Liga(BtnPesquisar, [this] { BtnPesquisarClick(); });
    Liga(BtnEstoque, [this] { BtnEstoqueClick(); });
    Liga(BtnMaiusculas, [this] { BtnMaiusculasClick(); });
    Liga(BtnExcluir, [this] { BtnExcluirClick(); });
    Liga(BtnBuscar, [this] { BtnBuscarClick(); });
    core::AoEnter(EdCodigo, [this] { BtnBuscarClick(); });
    core::AoEnter(EdTitulo, [this] { BtnBuscarClick(); });
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Record numbers start at 1 and model rows at 0: a double click on the third line has row
        // 2 and moves to record 3. The move must come before the click, since BtnVisClick works on
        // the current record.
        DM->CAD_EV.setRecNo(i.row() + 1);
        BtnVis->click();
    });
    Grid->horizontalHeader()->setSectionsClickable(true);
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [fonte](int coluna) {
        const int campo = fonte->fieldIndex(coluna);
        // The sort is done by the data set itself, so rows and record numbers keep matching for
        // the double click and the search.
        if (campo >= 0 && DM->CAD_EV.active())
            DM->CAD_EV.setIndexFieldNames(DM->CAD_EV.field(campo).name());
    });
}

// The proxy is taken off the view before it is deleted, so the grid is not left with a model that
// is gone. It is a child of Grid, but a deleted QObject leaves its parent's list and is not
// deleted a second time with the grid.
TFrmImpXLSEV::~TFrmImpXLSEV()
{
    Grid->setModel(nullptr);
    delete modelo_;
}

// Rebuilds the list from the radio button chosen: the loop stops at the checked one, and its
// position picks filter and order. With SemCadastro checked, filtro is 2, so the query keeps
// active rows whose nbook is null or empty, sorted by ISBN and then TITULO. It ends on the first
// row, so a caller that wants its place back must locate it.
void TFrmImpXLSEV::abreAcervo()
{
    int filtro = 0;
    for (QRadioButton* r : {Todos, Cadastrados, SemCadastro, Duplicados}) {
        if (r->isChecked())
            break;
        ++filtro;
    }
    // With no button checked the loop ends at 4, past the end of the tables; the full list is used
    // instead.
    if (filtro > 3)
        filtro = 0;
    db::Query& ev = DM->CAD_EV;
    ev.close();
    ev.setSql(QStringLiteral("select * from cad_ev where ativo = :ativo") + QLatin1String(kFiltrosAcervo[filtro])
              + QStringLiteral(" order by cod_ev"));
    ev.setParam(QStringLiteral("ativo"), true);
    ev.setKeyFields(QStringLiteral("COD_EV"));
    ev.open();
    if (filtro > 0)
        ev.setIndexFieldNames(QLatin1String(kOrdensAcervo[filtro]));
    ev.first();
}

// Shows the counts and derives title, modo_ and the buttons' state from them. It asks checagem_
// and not the grid, so the radio filter has no part in the numbers.
void TFrmImpXLSEV::mostraContagem()
{
    const ChecagemAcervo::Contagem k = checagem_.conta();
    LblTotal->setText(contagem(k.total));
    LblCadastrados->setText(contagem(k.cadastrados()));
    NaoCad->setText(contagem(k.semCadastro));
    LblDuplicados->setText(contagem(k.duplicados));
    const bool pendentes = k.semCadastro + k.duplicados > 0;
    LblTotal->show();
    LblCadastrados->show();
    NaoCad->setVisible(pendentes);
    LblDuplicados->setVisible(pendentes);
    // An initial load is titled "Carga Inicial". Otherwise the pending rows decide: with 3 lacking
    // a product the title is "Checagem Inicial", with none pending "Checagem do Acervo".
    if (checagem_.cargaInicial()) {
        modo_ = QStringLiteral("Carga_Inicial");
        LblTitRotina->setText(QStringLiteral("Carga Inicial"));
    } else {
        modo_ = QStringLiteral("Checagem");
        LblTitRotina->setText(pendentes ? QStringLiteral("Checagem Inicial") : QStringLiteral("Checagem do Acervo"));
    }
    const bool admin = core::UsuarioTemDireito(QStringLiteral("ADMIN"));
    // The word "Inicial" opens the stock button to users without the ADMIN right, so the title
    // must be set before this line, and rewording it changes who may use the button.
    // BtnEstoqueClick reads it the same way.
    BtnEstoque->setEnabled(LblTitRotina->text().contains(QLatin1String("Inicial")) || admin);
    BtnMaiusculas->setVisible(admin);
}

void TFrmImpXLSEV::formShow()
{
    abreAcervo();
    mostraContagem();
}

// Gives 0 when the query is closed or empty. The row buttons test for that before they read a
// field.
qint64 TFrmImpXLSEV::codigoAtual() const
{
    db::Query& ev = DM->CAD_EV;
    return ev.active() && !ev.isEmpty() ? DM->CAD_EV[QStringLiteral("COD_EV")].asLargeInt() : 0;
}

// Reads the current record, so callers first make sure there is one. Each entry sets the Caption
// of one label, and callers append their own entries before opening the chooser.
core::PresetTela TFrmImpXLSEV::presetLinha(const QString& tela) const
{
    const auto rotulo = [](const char* componente, const QString& texto) {
        return core::Ajuste{QString::fromLatin1(componente), QStringLiteral("Caption"), texto};
    };
    return {tela,
            {rotulo("DescricaoXML", QStringLiteral("Título: ") + campo("TITULO") + QStringLiteral("   Autor: ") + campo("AUTOR")),
             rotulo("CodXML", QStringLiteral("Editora: ") + campo("EDITORA")),
             rotulo("QtdeXML", QStringLiteral("ISBN: ") + campo("ISBN") + QStringLiteral("   Ano: ") + campo("ANO")),
             rotulo("PrecoXML", QStringLiteral("Preço: ") + formatMoney(DM->CAD_EV[QStringLiteral("PRECO")].asFloat(), 2))}};
}

// Trimmed, so that the tests on NBOOK take a value of spaces for an empty one, as GradeAcervo
// does.
QString TFrmImpXLSEV::campo(const char* nome) const
{
    return DM->CAD_EV[QString::fromLatin1(nome)].asString().trimmed();
}

void TFrmImpXLSEV::BtnSelArqClick()
{
    if (EscolhePlanilhaEV(NomeArq))
        AbrePlanilha();
}

// Fills planilha_ and, if that worked, enables the import and shows the number of rows beside the
// progress bar. On failure it returns before touching any of these widgets.
bool TFrmImpXLSEV::AbrePlanilha()
{
    if (!AbrePlanilhaEV(NomeArq->text(), LayoutAcervoEV(), planilha_))
        return false;
    BtnImpXLS->setEnabled(true);
    LblQtXLS->setText(contagem(int(planilha_.linhas.size())));
    for (QWidget* w : std::initializer_list<QWidget*>{LblProc, Barra, LblQtXLS})
        w->show();
    return true;
}

void TFrmImpXLSEV::BtnImpXLSClick()
{
    // Qt's isChecked() is also true for a partially ticked box, so without this test an undecided
    // user would get the import of every book.
    if (ImpTodos->checkState() == Qt::PartiallyChecked) {
        ui::warning(QStringLiteral("Defina o tipo de importação antes de continuar"));
        ImpTodos->setFocus();
        return;
    }
    ChecagemAcervo::Resultado r;
    // Kept for after the block, so that the message appears once the hourglass is gone and the
    // grid paints again.
    QString erro;
    {
        core::Ampulheta ampulheta;
        // Painting must be turned on again whatever happens, which is why a failure of the import
        // is caught below instead of leaving the method.
        Grid->setUpdatesEnabled(false);
        Barra->setMaximum(int(planilha_.linhas.size()));
        try {
            r = checagem_.importa(planilha_, ImpTodos->isChecked(), [this](int i) {
                LblProc->setText(QStringLiteral("Processamento: ") + QString::number(i));
                Barra->setValue(i);
                // Lets the label and the bar repaint while the import runs. User input is held
                // back, so a second click cannot start another import inside the first.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        Grid->setUpdatesEnabled(true);
        // Done after a failure too, so list and counts are read from the database whatever the
        // outcome.
        abreAcervo();
        mostraContagem();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{LblProc, Barra, LblQtXLS})
        w->hide();
    if (!erro.isEmpty()) {
        ui::ui().message(QStringLiteral("Erro"),
                         QStringLiteral("A checagem do acervo não foi gravada; nada foi alterado.\r") + erro,
                         ui::Icon::Error);
        return;
    }
    // The sheet is used up and has to be opened again for another run. After an error the method
    // has already returned, with sheet and button kept for a new try.
    planilha_ = {};
    BtnImpXLS->setEnabled(false);
    // Replaces the total that mostraContagem has just set with the number of rows read by the
    // import.
    LblTotal->setText(contagem(r.lidos));
    if (!r.avisos.isEmpty())
        ui::showMessage(r.avisos.join(QLatin1Char('\r')));
}

// Resolves the current row by its NBOOK: empty opens the product registration, DUPLIC offers the
// candidates for its ISBN, and a row already linked is left alone. Leaving either window without a
// product returns before CAD_EV is updated. The row's code is read first because the reload at the
// end moves to the first row.
void TFrmImpXLSEV::BtnVisClick(QObject*)
{
    const qint64 cod = codigoAtual();
    if (cod == 0)
        return;
    const QString nbook = campo("NBOOK");
    if (nbook.isEmpty()) {
        catalog::TFrmCadLv cad(this);
        // The flags go in before showModal(), which returns when the form is closed; its v fields
        // are then read as the result.
        cad.SoIncluir = true;
        cad.ImportacaoEV = true;
        cad.showModal();
        if (!cad.Selecionado || cad.vNbook.isEmpty())
            return;
        checagem_.atualizaCadEv(cod, cad.vNbook, cad.vISBN1, cad.vStatus);
    } else if (nbook == QLatin1String("DUPLIC")) {
        // The registrations of either form of the copy's ISBN, with the branch's stock.
        const QString digitos = Bib::SoNumeros(campo("ISBN"));
        QString isbn10, ean13;
        if (digitos.size() == 13) {
            // mid(3, 9) drops the three-digit prefix and the check digit, which is calculated
            // differently in the two forms: 9788535902778 gives 853590277.
            isbn10 = Bib::FormataISBN10(digitos.mid(3, 9));
            ean13 = Bib::FormataEAN13(digitos);
        } else if (digitos.size() == 10 && digitos.startsWith(QLatin1String("85"))) {
            // Already the short form, so it is used as it is and the long one is built with the
            // 978 prefix. A number that fits neither branch leaves both forms empty.
            isbn10 = digitos;
            ean13 = Bib::FormataEAN13(QStringLiteral("978") + digitos);
        }
        // With SODISP on, reserved copies are taken off: disp 5 and reserva 2 show 3 instead of 5.
        // coalesce turns the nulls of a product without a stock row into 0.
        const QString disp = Bib::FlagEmpresa("SODISP") ? QStringLiteral("coalesce(e.disp, 0) - coalesce(e.reserva, 0)")
                                                         : QStringLiteral("coalesce(e.disp, 0)");
        db::Query& pesq = DM->PesqLv;
        pesq.close();
        // The branch is tested in the join and not in the where clause, so a product with no stock
        // row in this branch is still offered.
        pesq.setSql(QStringLiteral("select l.nbook, l.title, l.author, l.statcd, l.edition, l.ano, l.publisher, "
                                   "l.list, l.di, l.isbn1, ")
                    + disp
                    + QStringLiteral(" as disp from livros l left join estoque e on e.nbook = l.nbook and e.filial = :filial "
                                     "where l.ativo = :ativo and (l.isbn1 = :a or l.isbn1 = :b) order by l.author, l.title"));
        pesq.setParam(QStringLiteral("filial"), core::principal().vFilial);
        pesq.setParam(QStringLiteral("ativo"), true);
        pesq.setParam(QStringLiteral("a"), isbn10);
        pesq.setParam(QStringLiteral("b"), ean13);
        pesq.open();
        core::PresetTela p = presetLinha(QStringLiteral("TfrmXMLDupl"));
        p.ajustes.push_back({QString(), QStringLiteral("Caption"), QStringLiteral("Importação Excel - Produto com vários cadastros")});
        const QVariantMap escolhido = core::escolheEmTela(p, this, QStringLiteral("BtnVisClick"));
        const QString escolha = escolhido.value(QStringLiteral("nbook")).toString();
        if (escolha.isEmpty())
            return;
        checagem_.atualizaCadEv(cod, escolha, ean13, QString());
    } else {
        return;
    }
    abreAcervo();
    // Under a filter the resolved row may have left the list, for example a newly linked one while
    // SemCadastro is checked; there is then no such row to return to.
    DM->CAD_EV.locate(QStringLiteral("COD_EV"), cod);
    mostraContagem();
}

// Links a row to an existing product, picked in a search that is given the row's title. Rows with
// NBOOK filled are turned away, DUPLIC included, since BtnVisClick deals with those.
void TFrmImpXLSEV::BtnPesquisarClick()
{
    const qint64 cod = codigoAtual();
    if (cod == 0 || !campo("NBOOK").isEmpty())
        return;
    core::PresetTela p = presetLinha(QStringLiteral("TFrmPesqXML"));
    p.ajustes.push_back({QString(), QStringLiteral("Descricao"), campo("TITULO")});
    const QVariantMap escolhido = core::escolheEmTela(p, this, QStringLiteral("BtnPesquisarClick"));
    const QString nbook = escolhido.value(QStringLiteral("nbook")).toString();
    if (nbook.isEmpty())
        return;
    // A copy with status U takes its own path through atualizaComUsado. For the others, ISBN and
    // status are read from the product picked and not from the sheet's row.
    if (campo("STATCD") == QLatin1String("U")) {
        checagem_.atualizaComUsado(cod, nbook);
    } else {
        db::Connection& c = DM->connection();
        checagem_.atualizaCadEv(cod, nbook,
                                c.scalar(QStringLiteral("select isbn1 from livros where nbook = ?"), {nbook}).toString().trimmed(),
                                c.scalar(QStringLiteral("select statcd from livros where nbook = ?"), {nbook}).toString().trimmed());
    }
    abreAcervo();
    DM->CAD_EV.locate(QStringLiteral("COD_EV"), cod);
    mostraContagem();
}

// Enters the collection into stock after four tests in this order: the list has rows, no active
// copy is unresolved, the title or the user's right allows it, and the user confirms. The form
// ends with mrOk when copies were entered; with none it stays open after a message.
void TFrmImpXLSEV::BtnEstoqueClick()
{
    if (!DM->CAD_EV.active() || DM->CAD_EV.isEmpty())
        return;
    // Only active copies enter stock: an unresolved copy the marketplace no longer lists
    // does not hold the step back.
    const ChecagemAcervo::Contagem k = checagem_.conta(true);
    if (k.semCadastro + k.duplicados > 0) {
        ui::warning(QStringLiteral("O ajuste de estoque só poderá ser efetuado com todos os produtos cadastrados"));
        return;
    }
    // After the first load only an administrator adds the collection to the stock again.
    if (!LblTitRotina->text().contains(QLatin1String("Inicial")) && !core::UsuarioTemDireito(QStringLiteral("ADMIN"))) {
        ui::warning(QStringLiteral("Somente um usuário com direito de administrador pode ajustar o estoque pelo acervo."));
        return;
    }
    if (ui::ui().message(QStringLiteral("Atenção:"),
                         QStringLiteral("Você irá incluir todos os produtos do acervo no estoque. Continuar?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    int copias = 0;
    {
        core::Ampulheta ampulheta;
        LblProc->show();
        copias = checagem_.entradaEstoque([this](int i) {
            LblProc->setText(QStringLiteral("Qtde: ") + QString::number(i));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    if (copias == 0) {
        ui::showMessage(QStringLiteral("Todos os exemplares do acervo já estão no estoque."));
        return;
    }
    setModalResult(ui::mrOk);
}

// The right is tested here although mostraContagem hides the button from other users, because the
// method can also be called directly. The reload brings the changed texts into the grid.
void TFrmImpXLSEV::BtnMaiusculasClick()
{
    if (!core::UsuarioTemDireito(QStringLiteral("ADMIN"))) {
        ui::warning(QStringLiteral("Somente um usuário com direito de administrador pode alterar o acervo."));
        return;
    }
    {
        core::Ampulheta ampulheta;
        Barra->show();
        checagem_.maiusculas();
        Barra->hide();
    }
    abreAcervo();
}

// The question names the current row and the deletion goes by the code read before it, so both
// speak of the same copy. The reload leaves the list on its first row.
void TFrmImpXLSEV::BtnExcluirClick()
{
    const qint64 cod = codigoAtual();
    if (cod == 0)
        return;
    if (ui::ui().message(QStringLiteral("Atenção:"),
                         QStringLiteral("Livro: ") + campo("NBOOK") + QStringLiteral(" - ") + campo("TITULO")
                             + QStringLiteral("\rConfirma a exclusão?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    checagem_.exclui(cod);
    abreAcervo();
    mostraContagem();
}

void TFrmImpXLSEV::BtnBuscarClick()
{
    db::Query& ev = DM->CAD_EV;
    if (!ev.active())
        return;
    const QString codigo = EdCodigo->text().trimmed();
    if (!codigo.isEmpty()) {
        // The length decides the field: 12345 has 5 characters and is looked up in NBOOK,
        // 9788535902778 has 13 and is looked up in ISBN. From 7 characters on a code counts as an
        // ISBN. A code typed in also takes precedence over the title.
        ev.locate(codigo.size() < 7 ? QStringLiteral("NBOOK") : QStringLiteral("ISBN"), codigo);
    } else if (!EdTitulo->text().trimmed().isEmpty()) {
        // The list is put in title order before the partial search and stays in that order
        // afterwards.
        ev.setIndexFieldNames(QStringLiteral("TITULO"));
        db::LocateOptions o;
        o.partialKey = true;
        ev.locate(QStringLiteral("TITULO"), EdTitulo->text().trimmed(), o);
    }
    // Back from record numbers, which start at 1, to grid rows, which start at 0; a record number
    // of 0 selects nothing.
    if (ev.recNo() > 0)
        Grid->selectRow(ev.recNo() - 1);
}

void TFrmImpXLSEV::BtnImpClick()
{
    ui::ui().message(QStringLiteral("Layout - Como preparar a planilha para importação"), TextoLayoutEV(),
                     ui::Icon::Question);
}

void TFrmImpXLSEV::TodosClick()
{
    abreAcervo();
}

// CAD_EV belongs to DM and not to the form, so it would stay open after the window is gone.
// formShow opens it again.
void TFrmImpXLSEV::formClose()
{
    DM->CAD_EV.close();
}

} // namespace nvx::exchange::marketplace

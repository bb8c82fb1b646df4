/*
 * Turns a spreadsheet of used copies into working rows of the auxplan table, lets the user
 * complete them, and writes them as a stock adjustment or a purchase. Choosing a file reads it
 * into planilha_; importing hands that to imp_, and abreLinhas shows the resulting rows through
 * DM->AuxPlan. The row actions work on AuxPlan's current record, so the grid's selection has to
 * keep that record in step. Changes go to the table by SQL or through imp_, after which the rows
 * are reopened. The flag concluida_ tells the closing code whether the import was written or is
 * being abandoned.
 */
#include "catalog/tfrmimpxlsusados.h"

#include "catalog/tfrmcadlv.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/servicos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"

#include <QColor>
#include <QCoreApplication>
#include <QFileInfo>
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

namespace nvx::catalog {

using nvx::core::DM;

// The grid's rows: black for a copy to be created, navy for a product code, red for
// a row that cannot be registered; the prices right-aligned with two decimals.
class TabelaImportacao : public QIdentityProxyModel {
public:
    // Keeps its own pointer to the source model because data() needs the dataset behind it, which
    // the proxy interface does not offer. The pointer is not owned here.
    explicit TabelaImportacao(db::DataSetModel* fonte, QObject* parent) : QIdentityProxyModel(parent), fonte_(fonte)
    {
        setSourceModel(fonte);
    }
    // Colours a whole row by its NBOOK and formats the two price columns; every other role or
    // column falls through to the source. Row numbers go straight to the dataset because an
    // identity proxy neither sorts nor filters.
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The grid column is not the field number, so it is translated first; a negative result
        // means no field, and the name then stays empty so that no price rule applies.
        const int campo = fonte_->fieldIndex(index.column());
        db::DataSet& ds = *fonte_->dataSet();
        if (role == Qt::ForegroundRole) {
            // The code is trimmed before the test, so a code made only of blanks counts as empty
            // and paints the row red.
            const QString nbook = ds.valueAt(index.row(), ds.fieldByName(QStringLiteral("NBOOK")).index()).toString().trimmed();
            return QColor(nbook.isEmpty() ? Qt::red : nbook == QLatin1String("GERAR") ? Qt::black : QColor(0, 0, 128));
        }
        const QString nome = campo >= 0 ? ds.field(campo).name().toUpper() : QString();
        const bool preco = nome == QLatin1String("PRECO") || nome == QLatin1String("PR_MKT");
        if (preco && role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (preco && role == Qt::DisplayRole)
            return formatMoney(ds.valueAt(index.row(), campo).toDouble(), 2);
        return QIdentityProxyModel::data(index, role);
    }

private:
    db::DataSetModel* fonte_;
};

// Builds the screen on top of the base filter form and creates the import object on the shared
// connection. The rows themselves are opened only by abreLinhas, after an import.
TFrmImpXLSUsados::TFrmImpXLSUsados(QWidget* parent)
    : TFrmModFiltro(parent), imp_(std::make_unique<ImportacaoUsados>(DM->connection()))
{
    setObjectName(QStringLiteral("FrmImpXLSUsados"));
    setWindowTitle(QStringLiteral("Cadastro"));
    LblProcesso->setText(QStringLiteral("Importação de Usados via Planilha"));
    resize(900, 560);
    BtnVis->setText(QStringLiteral("&Cadastro"));
    BtnImp->setText(QStringLiteral("&Gravar"));
    // Saving stays disabled until BtnImpXLSClick has brought in at least one row.
    BtnImp->setEnabled(false);
    Liga(BtnImp, [this] { BtnImpClick(); });

    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    auto* arquivo = new QHBoxLayout;
    NomeArq = new QLineEdit(corpo);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    NomeArq->setReadOnly(true);
    BtnSelArq = core::CriaBotao(corpo, "BtnSelArq", "Selecione o arquivo");
    BtnImpXLS = core::CriaBotao(corpo, "BtnImpXLS", "&Importar");
    BtnImpXLS->setEnabled(false);
    arquivo->addWidget(NomeArq, 1);
    arquivo->addWidget(BtnSelArq);
    arquivo->addWidget(BtnImpXLS);
    v->addLayout(arquivo);
    Grade = new QTableView(corpo);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* fonte = new db::DataSetModel(&DM->AuxPlan, Grade);
    // The two lists run in parallel: the nth heading belongs to the nth field, so a column added
    // to one must be added at the same place in the other. TabelaImportacao finds the prices by
    // field name and does not depend on the order.
    fonte->setColumns({QStringLiteral("NBOOK"), QStringLiteral("ISBN"), QStringLiteral("EDITORA"), QStringLiteral("TITULO"),
                       QStringLiteral("AUTOR"), QStringLiteral("ANO"), QStringLiteral("EDICAO"), QStringLiteral("PRECO"),
                       QStringLiteral("PR_MKT")},
                      {QStringLiteral("Código"), QStringLiteral("ISBN"), QStringLiteral("Editora"), QStringLiteral("Título"),
                       QStringLiteral("Autor"), QStringLiteral("Ano"), QStringLiteral("Edição"), QStringLiteral("Preço"),
                       QStringLiteral("Pr Venda")});
    modelo_ = new TabelaImportacao(fonte, Grade);
    Grade->setModel(modelo_);
    core::LarguraColunas(Grade);
    v->addWidget(Grade, 1);
    auto* linha = new QHBoxLayout;
    TpAjEst = new QRadioButton(QStringLiteral("Ajuste"), corpo);
    TpAjEst->setObjectName(QStringLiteral("TpAjEst"));
    TpAjEst->setChecked(true);
    TpCompra = new QRadioButton(QStringLiteral("Compra"), corpo);
    TpCompra->setObjectName(QStringLiteral("TpCompra"));
    BtnFF = core::CriaBotao(corpo, "BtnFF", "&Fornec");
    LblNome = core::CriaRotulo(corpo, "LblNome", "Cadastre/Selecione o fornecedor");
    Total = core::CriaRotulo(corpo, "Total", "Total: 0");
    NaoCad = core::CriaRotulo(corpo, "NaoCad");
    for (QWidget* w : std::initializer_list<QWidget*>{TpAjEst, TpCompra, BtnFF, LblNome, Total, NaoCad})
        linha->addWidget(w);
    linha->addStretch();
    v->addLayout(linha);
    Barra = new QProgressBar(corpo);
    Barra->setObjectName(QStringLiteral("Barra"));
    v->addWidget(Barra);
    auto* botoes = new QHBoxLayout;
    BtnExcluir = core::CriaBotao(corpo, "BtnExcluir", "&Excluir", 1);
    BtnPesquisar = core::CriaBotao(corpo, "BtnPesquisar", "&Pesquisar", 5);
    BtnLayout = core::CriaBotao(corpo, "BtnLayout", "&Layout");
    BtnModelo = core::CriaBotao(corpo, "BtnModelo", "&Modelo");
    for (QPushButton* b : {BtnExcluir, BtnPesquisar, BtnLayout, BtnModelo})
        botoes->addWidget(b);
    botoes->addStretch();
    v->addLayout(botoes);
    // Placed at position 0, the body sits above what the base form already laid out, and the
    // stretch of 1 gives it the spare height. The cast relies on the base form using a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // Adjustment is checked at the start and the toggled handler is connected only further down,
    // so the supplier controls have to be hidden by hand here.
    BtnFF->hide();
    LblNome->hide();
    NaoCad->hide();
    LISTA_IMAGENS(this);

    Liga(BtnSelArq, [this] { BtnSelArqClick(); });
    Liga(BtnImpXLS, [this] { BtnImpXLSClick(); });
    Liga(BtnExcluir, [this] { BtnExcluirClick(); });
    Liga(BtnPesquisar, [this] { BtnPesquisarClick(); });
    Liga(BtnFF, [this] { BtnFFClick(); });
    Liga(BtnLayout, [this] { BtnLayoutClick(); });
    Liga(BtnModelo, [this] { BtnModeloClick(); });
    // Listening to one button is enough: both radio buttons share the same parent and exclude each
    // other, so choosing Ajuste also switches TpCompra off and hides the supplier.
    connect(TpCompra, &QRadioButton::toggled, this, [this](bool compra) {
        BtnFF->setVisible(compra);
        LblNome->setVisible(compra);
    });
    // The record is set before the click because BtnVisClick reads AuxPlan's current record, not
    // the grid. Model rows count from 0 and records from 1, so row 4 is record 5.
    connect(Grade, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        DM->AuxPlan.setRecNo(i.row() + 1);
        BtnVis->click();
    });
    // The selection model comes into being with setModel, so this connection must follow it;
    // another setModel call on the grid would bring a new selection model without this handler. An
    // invalid index, as when there is no current row, leaves the record where it was.
    connect(Grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [](const QModelIndex& i) {
                if (i.isValid())
                    DM->AuxPlan.setRecNo(i.row() + 1);
            });
    Grade->horizontalHeader()->setSectionsClickable(true);
    // A click on a heading orders the rows by that field. The order lasts until the next
    // abreLinhas, which goes back to publisher and title.
    connect(Grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, fonte](int coluna) {
        const int campo = fonte->fieldIndex(coluna);
        if (campo >= 0 && DM->AuxPlan.active())
            DM->AuxPlan.setIndexFieldNames(DM->AuxPlan.field(campo).name());
    });
}

// The view lets go of the proxy before the proxy is deleted. Deleting it here also takes it out of
// Grade's children, so Grade does not delete it a second time.
TFrmImpXLSUsados::~TFrmImpXLSUsados()
{
    Grade->setModel(nullptr);
    delete modelo_;
}

// Reopens the rows of this import alone, selected by its session key. It is called after each
// change made directly in the table, because the open dataset would still show the old values, and
// it refreshes the count of unregistered rows too.
void TFrmImpXLSUsados::abreLinhas()
{
    DM->AuxPlan.close();
    DM->AuxPlan.setSql(QStringLiteral("select * from auxplan where sessao = :sessao"));
    DM->AuxPlan.setParam(QStringLiteral("sessao"), imp_->sessao());
    DM->AuxPlan.setKeyFields(QStringLiteral("SESSAO;NREG"));
    DM->AuxPlan.open();
    DM->AuxPlan.setIndexFieldNames(QStringLiteral("EDITORA;TITULO"));
    mostraContagem();
}

// The count is asked of imp_ rather than taken from the grid, and the label disappears at zero.
void TFrmImpXLSUsados::mostraContagem()
{
    const int semCadastro = imp_->semCadastro();
    NaoCad->setText(QStringLiteral("Sem Cadastro: %1").arg(semCadastro));
    NaoCad->setVisible(semCadastro > 0);
}

// A cancelled dialog returns an empty name and leaves the earlier file and its loaded contents as
// they were.
void TFrmImpXLSUsados::BtnSelArqClick()
{
    const QString arquivo = ui::ui().openFileName(QStringLiteral("Selecione o arquivo"), QString(),
                                                  QStringLiteral("Planilha Excel 97-2003 (*.xls);;Planilha Excel "
                                                                 "2007-2010 (*.xlsx)"));
    if (arquivo.isEmpty())
        return;
    NomeArq->setText(arquivo);
    ChecaXLS();
}

// Reads the whole sheet into planilha_ at once, so the import later works from memory and not from
// the file. A sheet edited after this point has to be selected again for the edits to count.
bool TFrmImpXLSUsados::ChecaXLS()
{
    QString erro;
    planilhaValida_ = LePlanilhaUsados(NomeArq->text(), planilha_, &erro);
    if (!planilhaValida_) {
        ui::warning(erro);
        BtnImpXLS->setEnabled(false);
        return false;
    }
    Total->setText(QStringLiteral("Total: %1").arg(planilha_.linhas.size()));
    BtnImpXLS->setEnabled(true);
    return true;
}

// Passes the sheet in memory to imp_ and shows the resulting rows. The figure left in Total is the
// number importa returns, which replaces the line count shown by ChecaXLS.
void TFrmImpXLSUsados::BtnImpXLSClick()
{
    if (!planilhaValida_) {
        ui::warning(QStringLiteral("Selecione a planilha antes de continuar"));
        return;
    }
    Barra->setMaximum(int(planilha_.linhas.size()));
    const int n = imp_->importa(planilha_, [this](int i) {
        // The gauge and label are refreshed only at multiples of 200, such as 200, 400 and 600, to
        // keep repainting from slowing the loop; processEvents lets them be drawn while the import
        // is still running.
        if (i % 200 == 0) {
            Barra->setValue(i);
            Total->setText(QStringLiteral("Qtde: %1").arg(i));
            QCoreApplication::processEvents();
        }
    });
    Barra->setValue(0);
    abreLinhas();
    Total->setText(QStringLiteral("Total: %1").arg(n));
    BtnImp->setEnabled(n > 0);
    // The button goes off so that the same sheet is not imported twice; a successful ChecaXLS
    // turns it on again.
    BtnImpXLS->setEnabled(false);
}

// Removes the current row from the import after confirmation, identified by its NREG. The
// spreadsheet file itself is not touched.
void TFrmImpXLSUsados::BtnExcluirClick()
{
    if (!DM->AuxPlan.active() || DM->AuxPlan.isEmpty())
        return;
    const QString isbn = DM->AuxPlan[QStringLiteral("ISBN")].asString();
    const QString titulo = DM->AuxPlan[QStringLiteral("TITULO")].asString();
    if (ui::ui().message(QStringLiteral("Atenção!"),
                         isbn + QStringLiteral(" - ") + titulo + QStringLiteral("\rDeseja excluir este item da planilha?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    imp_->exclui(DM->AuxPlan[QStringLiteral("NREG")].asInteger());
    abreLinhas();
}

// Lets the user pick an existing edition for a row that has no product code yet. The row does not
// take the chosen code: it becomes GERAR and copies the edition's ISBN, author, year, edition,
// publisher and subject, while its title and price stay as imported. A row with a real code is
// left alone.
void TFrmImpXLSUsados::BtnPesquisarClick()
{
    if (!DM->AuxPlan.active() || DM->AuxPlan.isEmpty())
        return;
    const auto s = [](const char* c) { return DM->AuxPlan[QString::fromLatin1(c)].asString().trimmed(); };
    // Both an empty code and GERAR pass, so a choice already made can be replaced by another
    // search.
    if (!s("NBOOK").isEmpty() && s("NBOOK") != QLatin1String("GERAR"))
        return;
    // The preset fills the search screen before it is shown: four caption lines describe the
    // spreadsheet row, and the row's title becomes the initial search text.
    core::PresetTela p{QStringLiteral("TFrmPesqXML"), {}};
    const auto linha = [&p](const char* componente, const char* propriedade, const QString& valor) {
        p.ajustes.push_back({QString::fromLatin1(componente), QString::fromLatin1(propriedade), QVariant(valor)});
    };
    linha("Linha1", "Caption", QStringLiteral("Título: ") + s("TITULO") + QStringLiteral("   Autor: ") + s("AUTOR"));
    linha("Linha2", "Caption", QStringLiteral("Editora: ") + s("EDITORA"));
    linha("Linha3", "Caption", QStringLiteral("ISBN: ") + s("ISBN") + QStringLiteral("   Ano: ") + s("ANO"));
    linha("Linha4", "Caption", QStringLiteral("Preço: ") + formatMoney(DM->AuxPlan[QStringLiteral("PRECO")].asFloat(), 2));
    linha("EdtPesquisa", "Text", s("TITULO"));
    const QVariantMap escolhido = core::escolheEmTela(p, this, QStringLiteral("BtnPesquisarClick"));
    const QString nbook = escolhido.value(QStringLiteral("NBOOK")).toString();
    // No code in the result means nothing was chosen, and the row keeps its state.
    if (nbook.isEmpty())
        return;
    // A copy of the chosen edition will be created.
    DM->connection().exec(QStringLiteral("update auxplan set nbook = 'GERAR', isbn = l.isbn1, autor = l.autor, "
                                         "ano = l.ano, edicao = l.edition, publisher = l.publisher, subj1 = l.subj1 "
                                         "from livros l where l.nbook = ? and auxplan.sessao = ? and auxplan.nreg = ?"),
                          {nbook, imp_->sessao(), DM->AuxPlan[QStringLiteral("NREG")].asInteger()});
    abreLinhas();
}

// Opens the product registry on the current row: to include when the code is empty or GERAR, to
// alter when it is a real code. Only a newly created product is carried back to the rows; after an
// alteration they are left as they are.
void TFrmImpXLSUsados::BtnVisClick(QObject*)
{
    if (!DM->AuxPlan.active() || DM->AuxPlan.isEmpty())
        return;
    const QString codigo = DM->AuxPlan[QStringLiteral("NBOOK")].asString().trimmed();
    // The row number is kept before the modal screen opens, so the updates below reach the row the
    // user started from whatever record AuxPlan is on by then.
    const int nreg = DM->AuxPlan[QStringLiteral("NREG")].asInteger();
    TFrmCadLv cad(this);
    cad.ImpAuxPlan = true;
    (codigo.isEmpty() || codigo == QLatin1String("GERAR") ? cad.SoIncluir : cad.SoAlterar) = true;
    cad.showModal();
    if (!cad.Selecionado || cad.vNbook.isEmpty() || !cad.SoIncluir)
        return;
    imp_->registraCriado(cad.vNbook);
    db::Connection& c = DM->connection();
    // The row takes the new product's code and the data as stored in livros, replacing what the
    // spreadsheet said.
    c.exec(QStringLiteral("update auxplan set nbook = l.nbook, isbn = l.isbn1, autor = l.autor, ano = l.ano, "
                          "edicao = l.edition, publisher = l.publisher, subj1 = l.subj1 from livros l "
                          "where l.nbook = ? and auxplan.sessao = ? and auxplan.nreg = ?"),
           {cad.vNbook, imp_->sessao(), nreg});
    // The rows of the same publisher text take its code; a row with a speciality and no
    // code can now be created.
    c.exec(QStringLiteral("update auxplan set publisher = (select publisher from auxplan a where a.sessao = ? and a.nreg = ?) "
                          "where sessao = ? and nreg <> ? and editora = (select editora from auxplan a where a.sessao = ? "
                          "and a.nreg = ?)"),
           {imp_->sessao(), nreg, imp_->sessao(), nreg, imp_->sessao(), nreg});
    // Must follow the publisher update, since it tests the column just filled. If rows 5 and 8
    // share the publisher text of the new product, both receive its code; row 5, which has a
    // subject, becomes GERAR, while row 8, which has none, stays without a code.
    c.exec(QStringLiteral("update auxplan set nbook = 'GERAR' where sessao = ? and (nbook is null or nbook = '') and "
                          "subj1 is not null and subj1 <> '' and publisher is not null and publisher <> ''"),
           {imp_->sessao()});
    abreLinhas();
}

// Keeps the chosen supplier for gravaCompra and shows its name and CGC. Leaving the search without
// a code keeps the supplier chosen before.
void TFrmImpXLSUsados::BtnFFClick()
{
    const QVariantMap escolhido =
        core::escolheEmTela({QStringLiteral("TFrmForn"), {}}, this, QStringLiteral("BtnFFClick"));
    const QString codigo = escolhido.value(QStringLiteral("CODIGO")).toString().trimmed();
    if (codigo.isEmpty())
        return;
    vFornecedor = codigo;
    const QString cgc = DM->connection()
                            .scalar(QStringLiteral("select cgc from cliforn where codigo = ? and tipo = 'F'"), {codigo})
                            .toString();
    LblNome->setText(Bib::NomeFornecedor(codigo) + QStringLiteral("  ") + cgc);
    Bib::AbreCliforn(QStringLiteral("F"), codigo);
}

// The support number at the end comes from the installation settings, so it can differ between
// installations.
void TFrmImpXLSUsados::BtnLayoutClick()
{
    ui::showMessage(
        QStringLiteral("Para importar, efetuar os seguintes passos:\r\r"
                       "1 - A planilha deve possuir a extensão .XLS ou .XLSX.\r"
                       "2 - Os campos devem ter exatamente os mesmos nomes usados na Planilha Modelo\r"
                       "3 - O campo ISBN deve ser no formato texto, e o PRECO_VENDA numérico.\r"
                       "4 - Selecionar a tabela inteira (CTRL T) e, na Caixa de Nome (canto superior esquerdo, embaixo do "
                       "menu), nomeá-la como DADOS.\r\rEm caso de dúvida, ligue para o suporte: ")
            + installSettings().value(QStringLiteral("Suporte/Telefone")),
        QStringLiteral("Layout - Como preparar a planilha para importação"));
}

void TFrmImpXLSUsados::BtnModeloClick()
{
    QString arquivo = ui::ui().saveFileName(QStringLiteral("Modelo"), QString(), QStringLiteral("excel (*.xlsx)"));
    if (arquivo.isEmpty())
        return;
    // The extension is added only when the name has none: "modelo" becomes "modelo.xlsx", and a
    // name that already has a suffix is kept as typed.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".xlsx");
    if (GravaModeloUsados(arquivo))
        ui::ui().message(QStringLiteral("Modelo"), QStringLiteral("Planilha modelo gerada com sucesso."),
                         ui::Icon::Information);
    else
        ui::ui().message(QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."), ui::Icon::Error);
}

// Asks about unregistered products and demands a supplier for a purchase before anything is
// written. When gravaCompra returns false, concluida_ stays false and the screen remains open with
// its rows.
void TFrmImpXLSUsados::BtnImpClick()
{
    if (!DM->AuxPlan.active())
        return;
    if (imp_->semCadastro() > 0
        && ui::ui().message(QStringLiteral("Atenção!"),
                            QStringLiteral("Existem produtos sem cadastro, que não serão incluidos. Continuar?"),
                            ui::Icon::Question, ui::Yes | ui::No)
               != ui::Yes)
        return;
    if (TpCompra->isChecked() && vFornecedor.isEmpty()) {
        ui::warning(QStringLiteral("Cadastre ou selecione o fornecedor para continuar"));
        return;
    }
    if (TpCompra->isChecked()) {
        concluida_ = gravaCompra();
    } else {
        imp_->gravaAjuste([this](int i) {
            if (i % 200 == 0) {
                Total->setText(QStringLiteral("Qtde: %1").arg(i));
                QCoreApplication::processEvents();
            }
        });
        // Set before the form closes, so that formCloseQuery does not ask about abandoning the
        // data and formClose does not call encerra.
        concluida_ = true;
    }
    if (!concluida_)
        return;
    DM->AuxPlan.close();
    setModalResult(ui::mrOk);
}

// Has imp_ write the products first, then offers the resulting lines to the order screen as a
// purchase from vFornecedor. The import is concluded only if that screen reports success.
bool TFrmImpXLSUsados::gravaCompra()
{
    const std::vector<QVariantMap> linhas = imp_->gravaProdutos();
    core::ContextoOperacao& ctx = core::contexto();
    // The operation context is set before the order screen is called, because only the supplier
    // and the filling callback are passed to it.
    ctx.vNPED = 0;
    ctx.vTipoCF = QStringLiteral("FF");
    ctx.Op = QStringLiteral("Compra");
    ctx.vES = QStringLiteral("E");
    // The callback holds linhas by reference, so it may be run only while gravaCompra has not yet
    // returned.
    const auto preenche = [&linhas](const std::function<void()>& itemIncluido) {
        db::DataSet& ped = DM->AuxPed;
        if (!ped.active())
            ped.open();
        // Items left in the shared AuxPed by an earlier order are removed first, otherwise they
        // would be mixed with this purchase.
        while (!ped.isEmpty())
            ped.remove();
        for (const QVariantMap& r : linhas) {
            const auto v = [&r](const char* c) { return r.value(QString::fromLatin1(c)); };
            // With a list price of 50, a cost of 20 and a quantity of 2, the item gets a discount
            // of (50 - 20) / 50 * 100 = 60 percent and a value of 40.
            const double lista = v("PRECO").toDouble();
            const double unit = v("PRCUSTO").toDouble();
            const int qtde = v("QTDE").toInt();
            ped.append();
            ped[QStringLiteral("NBOOK")] = v("NBOOK").toString();
            ped[QStringLiteral("QTDE")] = qtde;
            ped[QStringLiteral("PRCUSTO")] = unit;
            ped[QStringLiteral("PRLISTA")] = lista;
            ped[QStringLiteral("PRUNIT")] = unit;
            // A zero list price gives no discount rather than a division by zero.
            ped[QStringLiteral("DESCONTO")] = lista > 0 ? (lista - unit) / lista * 100.0 : 0.0;
            ped[QStringLiteral("VALOR")] = Bib::Arredonda(-2, qtde * unit);
            ped[QStringLiteral("FILIAL")] = core::principal().vFilial;
            ped[QStringLiteral("DI")] = "D";
            ped[QStringLiteral("ST")] = "I";
            ped[QStringLiteral("TPPROD")] = "L";
            ped[QStringLiteral("TITULO")] =
                Bib::MontaDescricao(v("AUTOR").toString(), v("TITULO").toString(), QString(), QString());
            ped[QStringLiteral("ISBN")] = v("ISBN").toString();
            ped.post();
            // Reported after the post, so the caller is told of an item only once it is stored in
            // AuxPed.
            itemIncluido();
        }
    };
    if (!core::servicosTelas().PedidoDeCompra(this, vFornecedor, preenche))
        return false;
    imp_->concluiCompra();
    return true;
}

// Closing needs a confirmation only while there are imported rows that were not written; with no
// rows, or after a completed save, it goes through at once.
bool TFrmImpXLSUsados::formCloseQuery()
{
    if (concluida_ || !DM->AuxPlan.active() || DM->AuxPlan.isEmpty())
        return true;
    return ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Deseja abandonar os dados e sair?"),
                            ui::Icon::Question, ui::Yes | ui::No)
        == ui::Yes;
}

// An abandoned import is ended through imp_; a completed one skips that step. AuxPlan belongs to
// the shared data module, so it is closed in both cases rather than left open on this session's
// rows.
void TFrmImpXLSUsados::formClose()
{
    if (!concluida_)
        imp_->encerra();
    DM->AuxPlan.close();
}

} // namespace nvx::catalog

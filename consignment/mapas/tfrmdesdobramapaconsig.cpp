/*
 * Runs the screen where a supplier's open consignment map items are tied to notes and then
 * recorded. Typing a supplier code loads the items into modelo_, and that one list is what the
 * linking, marking, note entry and recording handlers change or read. Notes reach the items either
 * from the files of a folder, through VinculaNotas, or by hand, through
 * TfrmNotaDesdobraMapaConsig. Handlers that write to the items directly call mudou() afterwards so
 * the grid follows. Nothing is handed to GravaDesdobramento until BtnGravarClick, and closing
 * before that asks for confirmation.
 */
#include "consignment/mapas/tfrmdesdobramapaconsig.h"
#include "consignment/mapas/modelomapa.h"
#include "consignment/mapas/tfrmnotadesdobramapaconsig.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_nomes.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/forms/escolhas.h"
#include "core/forms/glifos.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::consignment {

using core::DM;

namespace {

// The folder of the last link of the run, where the next folder dialog starts.
QString& ultimaPastaNotas()
{
    // A function static starts empty, is shared by the instances of this form and lasts until the
    // program ends, so a reopened form still finds the folder.
    static QString pasta;
    return pasta;
}

} // namespace

TfrmDesdobraMapaConsig::TfrmDesdobraMapaConsig(QWidget* parent)
    : TFrmBase(parent), nfe_(std::make_unique<nfe::TNvNFe>())
{
    setObjectName(QStringLiteral("frmDesdobraMapaConsig"));
    setWindowTitle(QStringLiteral("Desdobra Mapa de Consignação"));
    // The component is configured here, once, because BitBtn1Click hands this same nfe_ to
    // VinculaNotas.
    nfe::TDFeSSL& ssl = nfe_->SSL();
    ssl.SetSSLCryptLib(nfe::cryWinCrypt);
    ssl.SetSSLHttpLib(nfe::httpWinHttp);
    ssl.SetSSLXmlSignLib(nfe::xsMsXml);

    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Fornecedor"), this), 0, 0);
    edtForn = new QLineEdit(this);
    edtForn->setObjectName(QStringLiteral("edtForn"));
    // Eight characters at most, while edtFornChange starts looking up at six: typing 12345678
    // tries 123456, then 1234567, then 12345678.
    edtForn->setMaxLength(8);
    edtForn->setToolTip(QStringLiteral("Digite o código do fornecedor"));
    g->addWidget(edtForn, 0, 1);
    BtnForn = core::CriaBotaoSeletor(this, "BtnForn", "&F", "Seleciona o fornecedor");
    g->addWidget(BtnForn, 0, 2);
    lblForn = core::CriaRotulo(this, "lblForn");
    g->addWidget(lblForn, 0, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Pasta"), this), 1, 0);
    edtPasta = new QLineEdit(this);
    edtPasta->setObjectName(QStringLiteral("edtPasta"));
    edtPasta->setToolTip(QStringLiteral("Digite o endereço da pasta de Notas de Fornecedores"));
    g->addWidget(edtPasta, 1, 1, 1, 3);
    btnPasta = core::CriaBotaoSeletor(this, "btnPasta", "...", "Seleciona a pasta");
    g->addWidget(btnPasta, 1, 4);
    lblArquivo = core::CriaRotulo(this, "lblArquivo");
    lblArquivo->hide();
    g->addWidget(lblArquivo, 2, 1, 1, 4);
    g->setColumnStretch(3, 1);
    v->addLayout(g);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    modelo_ = new ModeloMapa(DBGrid1);
    // setModel gives the view a new selection model, so the currentChanged connection at the end
    // of this constructor must come after it.
    DBGrid1->setModel(modelo_);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // With these triggers a cell the model lets be edited opens its editor as soon as it becomes
    // current, so moving between rows is enough to start typing.
    DBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(4, 260);
    v->addWidget(DBGrid1, 1);

    lblAguarde = core::CriaRotulo(this, "lblAguarde", "Aguarde...");
    lblAguarde->hide();
    v->addWidget(lblAguarde);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = core::CriaBotao(this, "BitBtn1", "&Vincular", 9, "Vincula as notas da pasta");
    btnMarcar = core::CriaBotao(this, "btnMarcar", "&Marcar", 8);
    BtnMTodos = core::CriaBotao(this, "BtnMTodos", "&Todos", 8);
    btnInclui = core::CriaBotao(this, "btnInclui", "&Gerar Nota", 3);
    BtnGravar = core::CriaBotao(this, "BtnGravar", "&Gravar", 9, "Grava pedidos e notas");
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair", 2);
    for (QPushButton* b : {BitBtn1, btnMarcar, BtnMTodos, btnInclui})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnSair);
    v->addLayout(botoes);
    resize(900, 560);
    core::LISTA_IMAGENS(this);

    // textChanged also fires when code sets the text, so a supplier code written by the program
    // loads its map just as a typed one does.
    connect(edtForn, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { edtFornChange(); }); });
    connect(BtnForn, &QToolButton::clicked, this, [this] { core::Protegido([this] { BtnFornClick(); }); });
    connect(btnPasta, &QToolButton::clicked, this, [this] { core::Protegido([this] { btnPastaClick(); }); });
    Liga(BitBtn1, [this] { BitBtn1Click(); });
    Liga(btnMarcar, [this] { btnMarcarClick(); });
    Liga(BtnMTodos, [this] { BtnMTodosClick(); });
    Liga(btnInclui, [this] { btnIncluiClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    Liga(BtnSair, [this] { BtnSairClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { core::Protegido([this] { btnMarcarClick(); }); });
    // Entering any column moves the input to "Qtd. Novo Ped.".
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) {
                // Setting the index emits currentChanged again, and the column test stops that
                // second round. The validity test lets BtnGravarClick clear the current cell
                // without being sent back to a row.
                if (atual.isValid() && atual.column() != ModeloMapa::kColunaQtdNota)
                    DBGrid1->setCurrentIndex(modelo_->index(atual.row(), ModeloMapa::kColunaQtdNota));
            });
}

// Defined here, where TNvNFe is a complete type: the header only forward declares it, and
// unique_ptr needs the full type to delete it.
TfrmDesdobraMapaConsig::~TfrmDesdobraMapaConsig() = default;

const std::vector<ItemMapa>& TfrmDesdobraMapaConsig::Itens() const
{
    return modelo_->itens();
}

// Returns -1 when no cell is current. Callers use the row directly as an index into
// modelo_->itens(), so the grid must keep the order of that vector.
int TfrmDesdobraMapaConsig::linhaAtual() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfrmDesdobraMapaConsig::edtFornChange()
{
    const QString codigo = edtForn->text().trimmed();
    // The lookup comes last, so it runs only for a whole number of six or more characters. It
    // leaves the supplier's record open in DM->CF, from which the name and CGC are read next.
    if (codigo.size() >= 6 && Bib::EhInteiro(codigo) && Bib::AbreCliforn(QStringLiteral("F"), codigo)) {
        lblForn->setText(DM->CF.fieldByName(QStringLiteral("NOME")).asString());
        cnpj_ = DM->CF.fieldByName(QStringLiteral("CGC")).asString();
        CarregaMapa(codigo);
        return;
    }
    // An incomplete or unknown code empties the name, the cnpj_ used for linking and the grid, so
    // items of the previous supplier can't stay under another code.
    lblForn->clear();
    cnpj_.clear();
    modelo_->troca({});
}

void TfrmDesdobraMapaConsig::CarregaMapa(const QString& fornecedor)
{
    // The qualified name is needed: inside this method a plain CarregaMapa would find the member,
    // which hides the free function that reads the database.
    modelo_->troca(consignment::CarregaMapa(DM->connection(), fornecedor, core::principal().vFilial));
    if (modelo_->rowCount() > 0)
        DBGrid1->setCurrentIndex(modelo_->index(0, ModeloMapa::kColunaQtdNota));
}

void TfrmDesdobraMapaConsig::BtnFornClick()
{
    core::EscolheParte(QStringLiteral("TFrmForn"), edtForn, lblForn, this, QStringLiteral("BtnForn"));
}

void TfrmDesdobraMapaConsig::btnPastaClick()
{
    // The dialog starts at the typed folder, else at the last one linked, else at the home folder.
    // With the field blank and nothing linked yet, that is home.
    const QString inicio = !edtPasta->text().trimmed().isEmpty() ? edtPasta->text().trimmed()
                           : !ultimaPastaNotas().isEmpty()       ? ultimaPastaNotas()
                                                                 : QDir::homePath();
    const QString pasta = ui::ui().existingFolder(QStringLiteral("Pasta de Notas de Fornecedores"), inicio);
    // An empty answer keeps the folder already in the field. The path is shown with native
    // separators, and BitBtn1Click turns them back before use.
    if (!pasta.isEmpty())
        edtPasta->setText(QDir::toNativeSeparators(pasta));
}

void TfrmDesdobraMapaConsig::HabilitaControles(bool sim)
{
    for (QWidget* w : std::initializer_list<QWidget*>{edtForn, BtnForn, edtPasta, btnPasta, BitBtn1, btnMarcar,
                                                      BtnMTodos, btnInclui, BtnGravar, BtnSair, DBGrid1})
        w->setEnabled(sim);
    lblAguarde->setVisible(!sim);
}

void TfrmDesdobraMapaConsig::BitBtn1Click()
{
    // Linking runs once per form: nothing here resets vinculado_, not even a change of supplier.
    if (vinculado_) {
        ui::showMessage(QStringLiteral("Já realizado o vínculo de arquivos XML com ítens.\rSe adicionou mais arquivos, "
                                       "feche a rotina e abra novamente para vincular"));
        return;
    }
    std::vector<ItemMapa>& itens = modelo_->itens();
    if (itens.empty()) {
        ui::showMessage(QStringLiteral("Nenhum item de mapa em aberto deste fornecedor"));
        edtForn->setFocus();
        return;
    }
    const QString pasta = QDir::fromNativeSeparators(edtPasta->text().trimmed());
    const int atual = linhaAtual();
    // The map date comes from the current row, or from the first when none is current:
    // linhaAtual() of -1 gives row 0. The empty test above guarantees that row exists.
    const QDateTime dataMapa = itens[std::size_t(atual >= 0 ? atual : 0)].DTPED;
    ResultadoVinculo r;
    {
        HabilitaControles(false);
        core::Ampulheta ampulheta;
        // Runs on leaving the block, even by an exception, so the form can't stay disabled. The
        // block ends before the messages below, which therefore appear with the controls enabled
        // again.
        const auto reabilita = qScopeGuard([this] {
            lblArquivo->hide();
            HabilitaControles(true);
        });
        // VinculaNotas works on the model's own vector and calls back with a file name. Processing
        // events there repaints the label; leaving out user input keeps a keystroke or click from
        // reaching a handler that would replace the vector midway.
        r = VinculaNotas(*nfe_, DM->connection(), pasta, cnpj_, dataMapa, itens, [this](const QString& arquivo) {
            lblArquivo->setText(QDir::toNativeSeparators(arquivo));
            lblArquivo->show();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    modelo_->mudou();
    // Set only after VinculaNotas returns: if it throws, the flag stays false and linking can be
    // tried again.
    vinculado_ = true;
    ultimaPastaNotas() = pasta;
    if (!r.recusados.empty()) {
        QStringList linhas{QStringLiteral("Arquivos não vinculados:")};
        for (const ArquivoRecusado& a : r.recusados)
            linhas << a.arquivo + QStringLiteral(": ") + a.motivo;
        ui::showMessage(linhas.join(QLatin1Char('\r')));
    }
}

// Also runs on a double click. The first call on a free row only marks it; the next call on that
// row, no longer Livre, opens the note details.
void TfrmDesdobraMapaConsig::btnMarcarClick()
{
    const int linha = linhaAtual();
    if (linha < 0)
        return;
    ItemMapa& i = modelo_->itens()[std::size_t(linha)];
    if (i.STATUS == ItemMapa::Livre) {
        i.STATUS = ItemMapa::Marcado;
        modelo_->mudou();
        return;
    }
    DetalhesNota(linha);
}

void TfrmDesdobraMapaConsig::DetalhesNota(int linha)
{
    // This reference is held while the dialog is open, so nothing may replace or resize the vector
    // until AtribuiNota has run. Leaving without OK keeps the item's note as it was.
    ItemMapa& i = modelo_->itens()[std::size_t(linha)];
    TfrmNotaDesdobraMapaConsig d(this);
    d.Mostra(i.nota);
    if (d.showModal() != ui::mrOk)
        return;
    AtribuiNota(i, d.Nota());
    modelo_->mudou();
}

void TfrmDesdobraMapaConsig::BtnMTodosClick()
{
    // The earlier status is not consulted, so afterwards btnMarcarClick opens the note details on
    // whichever row is current.
    for (ItemMapa& i : modelo_->itens())
        i.STATUS = ItemMapa::Marcado;
    modelo_->mudou();
}

void TfrmDesdobraMapaConsig::btnIncluiClick()
{
    // Mostra isn't called here, so the dialog opens with the blank note its constructor sets.
    // IncluiNota then gets the whole list rather than the current row.
    TfrmNotaDesdobraMapaConsig d(this);
    if (d.showModal() != ui::mrOk)
        return;
    IncluiNota(modelo_->itens(), d.Nota());
    modelo_->mudou();
}

void TfrmDesdobraMapaConsig::BtnGravarClick()
{
    // A quantity still being typed is stored first: leaving the cell commits its editor.
    const QModelIndex atual = DBGrid1->currentIndex();
    DBGrid1->setCurrentIndex(QModelIndex());
    DBGrid1->setCurrentIndex(atual);
    EstacaoDesdobra e;
    e.fornecedor = edtForn->text().trimmed();
    e.filial = core::principal().vFilial;
    e.usuario = core::principal().vUsuario;
    e.caixa = core::principal().vNCaixa;
    e.natOp = Bib::DescricaoOP(QStringLiteral("5"));
    // The date is the database server's, so a wrong workstation clock doesn't reach the records.
    e.hoje = Bib::DataHoraServidor().date();
    // If this throws, the lines below don't run: fechando_ stays false and the form keeps its
    // items for another attempt.
    const ResultadoDesdobra r = GravaDesdobramento(DM->connection(), e, modelo_->itens());
    ui::showMessage(QStringLiteral("Mapa desdobrado com sucesso!"));
    if (!r.semQuantidade.isEmpty())
        ui::showMessage(QStringLiteral("Itens com nota e sem quantidade, não gravados:\r") + r.semQuantidade.join(QLatin1Char('\r')));
    // Must precede the modal result, so that formCloseQuery finds the flag set and doesn't ask
    // about abandoning work already recorded.
    fechando_ = true;
    setModalResult(ui::mrOk);
}

void TfrmDesdobraMapaConsig::BtnSairClick()
{
    setModalResult(ui::mrCancel);
}

bool TfrmDesdobraMapaConsig::formCloseQuery()
{
    if (fechando_)
        return true;
    // The answer is kept in fechando_, so after a Yes a further query passes without asking again.
    // A No leaves it false, and the next attempt to close asks once more.
    fechando_ = ui::ui().message(QStringLiteral("Atenção !!!"), QStringLiteral("Abandonar esta operação sem gravar?"),
                                 ui::Icon::Question, ui::Yes | ui::No, ui::No)
                == ui::Yes;
    return fechando_;
}

} // namespace nvx::consignment

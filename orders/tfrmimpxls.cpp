/*
 * Turns a customer's spreadsheet or order file into a quote. Choosing a file reads it into memory;
 * importing passes it to imp_, and the lines are then worked on in the shared buffer DM->AuxPed,
 * which the grid shows and the buttons act on at its current record. The customer must come first,
 * because MostraCliente fills the header buffer and creates imp_: an order file brings its own
 * through its CNPJ, a spreadsheet needs BtnCFClick. BtnOrcClick records the result and closes the
 * buffer. An open buffer therefore means unsaved work, and formCloseQuery asks only in that case.
 */
#include "orders/tfrmimpxls.h"
#include "catalog/tfrmcadlv.h"
#include "catalog/tfrmpesqtit.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "platform/base/digitos.h"
#include "platform/base/formats.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/utilpedidos.h"

#include <QButtonGroup>
#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::orders {

using nvx::core::DM;

namespace {

// This customer code is refused in BtnCFClick, so a quote is not assigned to it through the
// picker.
const QString kConsumidor = QStringLiteral("000001");
const QString kAtencao = QStringLiteral("Atenção !!!");

QString texto(db::DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asString();
}

} // namespace

// The item grid: black for a line with its product, red for one without, fuchsia for
// one with several registrations; the numbers right-aligned in their formats.
class GradeImportacao : public QIdentityProxyModel {
public:
    // The source is also kept under its own type, because sourceModel() returns a plain
    // QAbstractItemModel, without the dataSet() and fieldIndex() that data() needs.
    explicit GradeImportacao(db::DataSetModel* fonte, QObject* parent) : QIdentityProxyModel(parent), fonte_(fonte)
    {
        setSourceModel(fonte);
    }
    // Cells are read by row number with valueAt, not by moving the dataset. Painting therefore
    // leaves the current record alone, and the register and delete buttons depend on that record.
    QVariant data(const QModelIndex& index, int role) const override
    {
        db::DataSet& ds = *fonte_->dataSet();
        const int campo = fonte_->fieldIndex(index.column());
        if (role == Qt::ForegroundRole) {
            // The colour depends on the NBOOK of the row, whatever column is being painted, so a
            // whole line has one colour. Trimming makes a code of blanks count as no product.
            const QString nbook =
                ds.valueAt(index.row(), ds.fieldByName(QStringLiteral("NBOOK")).index()).toString().trimmed();
            return QColor(nbook.isEmpty() ? Qt::red : nbook == QLatin1String("DUPLIC") ? Qt::magenta : Qt::black);
        }
        const QString nome = campo >= 0 ? ds.field(campo).name() : QString();
        // The number of decimals also marks the numeric columns: QTDE gets 0, PRLISTA, DESCONTO
        // and VALOR get 2, and -1 leaves a column such as TITULO to the source model, both in
        // alignment and in text.
        const int casas = nome == QLatin1String("QTDE") ? 0 : nome == QLatin1String("PRLISTA") || nome == QLatin1String("DESCONTO") || nome == QLatin1String("VALOR") ? 2 : -1;
        if (casas >= 0 && role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (casas >= 0 && role == Qt::DisplayRole)
            return formatMoney(ds.valueAt(index.row(), campo).toDouble(), casas);
        return QIdentityProxyModel::data(index, role);
    }

private:
    db::DataSetModel* fonte_;
};

// The buffers are prepared before monta(), which binds the grid to DM->AuxPed, so the form opens
// on an empty grid instead of the rows of an earlier operation.
TFrmImpXLS::TFrmImpXLS(QWidget* parent) : TFrmModFiltro(parent)
{
    // The item buffer closed and unfiltered; the header buffer from nothing, so that
    // totals left by an earlier order never add to the imported items.
    db::DataSet& ped = DM->AuxPed;
    ped.close();
    ped.setFilter(QString());
    ped.setFiltered(false);
    sales::IniciaAuxCtr();
    sales::DefineAuxCtr(QStringLiteral("O"), QString(), QStringLiteral("C"));
    monta();
}

TFrmImpXLS::~TFrmImpXLS()
{
    // The proxy leaves the view and is deleted while its source, another child of Grid, still
    // exists. Deleting it also removes it from Grid's children, so Grid does not delete it a
    // second time.
    Grid->setModel(nullptr);
    delete modelo_;
}

// Builds the controls in code and connects them. The inherited BtnVis and BtnImp are reused under
// new captions, so their names do not tell what they do here: BtnVis registers a product and
// BtnImp records the quote.
void TFrmImpXLS::monta()
{
    setObjectName(QStringLiteral("FrmImpXLS"));
    setWindowTitle(QStringLiteral("Importação de Arquivos para Orçamento"));
    LblProcesso->setText(QStringLiteral("Importação de Arquivos para Orçamento"));
    resize(900, 600);
    BtnVis->setText(QStringLiteral("&Cadastrar"));
    BtnVis->setToolTip(QStringLiteral("Cadastrar produto"));
    BtnImp->setText(QStringLiteral("&Gravar"));
    BtnImp->setToolTip(QStringLiteral("Incluir Orçamento"));
    Liga(BtnImp, [this] { BtnOrcClick(); });

    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    auto* arquivo = new QHBoxLayout;
    NomeArq = new QLineEdit(corpo);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    NomeArq->setToolTip(QStringLiteral("Digite/Selecione o endereço do arquivo:"));
    BtnSelArq = core::CriaBotao(corpo, "BtnSelArq", "...", 5, "Selecione o arquivo");
    TipoArq = new core::GrupoRadio(corpo, "TipoArq", "Tipo", {"Planilha", "Arq Texto"}, 0);
    BtnImpXLS = core::CriaBotao(corpo, "BtnImpXLS", "&Importar", 0, "Importar planilha");
    Processado = core::CriaRotulo(corpo, "Processado", "%Proc");
    qtde = core::CriaRotulo(corpo, "qtde", "Qtde:  0");
    Total = core::CriaRotulo(corpo, "Total", "Total:  0");
    // Only the file name gets a stretch factor, so it takes the spare width while the others keep
    // their natural size.
    for (QWidget* w : std::initializer_list<QWidget*>{NomeArq, BtnSelArq, TipoArq, BtnImpXLS, Processado, qtde, Total})
        arquivo->addWidget(w, w == NomeArq ? 1 : 0);
    v->addLayout(arquivo);

    auto* cliente = new QGridLayout;
    LblCliente = core::CriaRotulo(corpo, "LblCliente", "Nome:");
    LblEndereco = core::CriaRotulo(corpo, "LblEndereco", "Endereço:");
    LblContato = core::CriaRotulo(corpo, "LblContato", "Contato:");
    LblCGC = core::CriaRotulo(corpo, "LblCGC", "CNPJ/CPF:");
    LblVendedor = core::CriaRotulo(corpo, "LblVendedor", "Vendedor");
    BtnCF = core::CriaBotao(corpo, "BtnCF", "&Cliente", 3, "Seleciona/Inclui Cliente");
    cliente->addWidget(LblCliente, 0, 0);
    cliente->addWidget(LblCGC, 0, 1);
    cliente->addWidget(BtnCF, 0, 2);
    cliente->addWidget(LblEndereco, 1, 0, 1, 2);
    cliente->addWidget(LblContato, 2, 0);
    cliente->addWidget(LblVendedor, 2, 1);
    v->addLayout(cliente);

    Grid = new QTableView(corpo);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setToolTip(QStringLiteral("Clique 2 vezes para CADASTRAR o item selecionado, caso ele não conste no  cadastro "
                                    "de produtos."));
    // The grid works directly on the shared buffer, so what imp_ adds and what BtnExcluirClick
    // removes is the same data the user sees. The two lists run in parallel: each field name needs
    // its heading at the same position.
    auto* fonte = new db::DataSetModel(&DM->AuxPed, Grid);
    fonte->setColumns({QStringLiteral("NBOOK"), QStringLiteral("ISBN"), QStringLiteral("TITULO"), QStringLiteral("QTDE"),
                       QStringLiteral("PRLISTA"), QStringLiteral("DESCONTO"), QStringLiteral("VALOR")},
                      {QStringLiteral("Código"), QStringLiteral("ISBN"), QStringLiteral("Título"), QStringLiteral("Qtde"),
                       QStringLiteral("Pr Lista"), QStringLiteral("Desc %"), QStringLiteral("Valor")});
    modelo_ = new GradeImportacao(fonte, Grid);
    Grid->setModel(modelo_);
    core::LarguraColunas(Grid);
    v->addWidget(Grid, 1);

    auto* botoes = new QHBoxLayout;
    BtnLayout = core::CriaBotao(corpo, "BtnLayout", "&Layout", 0, "Layout - como preparar a planilha para importação");
    BtnExcluir = core::CriaBotao(corpo, "BtnExcluir", "&Excluir", 1, "Excluir item");
    botoes->addWidget(BtnLayout);
    botoes->addWidget(BtnExcluir);
    botoes->addStretch();
    v->addLayout(botoes);
    Memo1 = new QPlainTextEdit(corpo);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The memo is never shown by this form. It carries the notes of an order file from
    // BtnImpXLSClick to Grava in BtnOrcClick.
    Memo1->hide();
    // The cast is unchecked and relies on the base form having a QVBoxLayout. Index 0 puts the
    // body above what the base has already placed there.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    Liga(BtnSelArq, [this] { BtnSelArqClick(); });
    Liga(BtnImpXLS, [this] { BtnImpXLSClick(); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnLayout, [this] { BtnLayoutClick(); });
    Liga(BtnExcluir, [this] { BtnExcluirClick(); });
    // Rows count from 0 and records from 1, so a double click on row 4 selects record 5. The
    // record is set before the click because BtnVisClick works on the current one.
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        DM->AuxPed.setRecNo(i.row() + 1);
        BtnVis->click();
    });
    // This must come after setModel, which gives the view a new selection model; a connection made
    // earlier would stay with the old one. It keeps the current record on the selected row, also
    // when the user moves by keyboard.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [](const QModelIndex& i) {
        if (i.isValid() && DM->AuxPed.active())
            DM->AuxPed.setRecNo(i.row() + 1);
    });
    // Another kind of file must be chosen and checked again.
    connect(TipoArq->grupo(), &QButtonGroup::idClicked, this, [this] { arquivoValido_ = false; });
}

// Lets the user pick or register the customer. Giving up, or picking the consumer code, leaves vCF
// as it was, and a customer already chosen is then loaded again.
void TFrmImpXLS::BtnCFClick()
{
    core::PresetTela picker{QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), true}}};
    // With a customer already chosen and found, the picker gets one more setting, SoAlterar,
    // besides AbIncluir.
    if (!vCF.isEmpty() && Bib::AchaCliente(QStringLiteral("C"), vCF))
        picker.ajustes.push_back({QString(), QStringLiteral("SoAlterar"), true});
    const QVariantMap escolhido = core::escolheEmTela(picker, this, QStringLiteral("BtnCF"));
    if (!escolhido.isEmpty()) {
        const QString codigo = escolhido.value(QStringLiteral("CODIGO")).toString().trimmed();
        if (codigo == kConsumidor)
            ui::showMessage(QStringLiteral("Esta operação não pode ser feita ao CONSUMIDOR"));
        else if (!codigo.isEmpty())
            vCF = codigo;
    }
    if (!vCF.isEmpty())
        MostraCliente();
}

// Loads the customer in vCF. The steps build on each other: DM->CF supplies the labels and the
// seller, the delivery address follows, then the header buffer and the discounts, and at last a
// new imp_ for this customer. If the customer can't be opened, nothing of this happens; with no
// imp_ from before, BtnImpXLSClick goes on refusing to import.
void TFrmImpXLS::MostraCliente()
{
    if (!Bib::AbreCliforn(QStringLiteral("C"), vCF))
        return;
    db::DataSet& cf = DM->CF;
    LblCliente->setText(texto(cf, "NOME"));
    const QString dois = QStringLiteral("  ");
    LblEndereco->setText(texto(cf, "ENDERECO") + dois + texto(cf, "NUM") + dois + texto(cf, "COMPLEMENTO") + dois
                         + texto(cf, "CEP") + QLatin1Char(' ') + texto(cf, "CIDADE") + QLatin1Char(' ')
                         + texto(cf, "ESTADO"));
    LblContato->setText(texto(cf, "CONTATO") + dois + texto(cf, "TELRES") + dois + texto(cf, "TELCOM"));
    vVendedor = texto(cf, "VENDEDOR").trimmed();
    LblVendedor->setText(vVendedor);
    const QString cgc = texto(cf, "CGC").trimmed();
    const QString fj = texto(cf, "FJ").trimmed();
    // Only a registration marked J or F in FJ is formatted as CNPJ or CPF; with another mark the
    // stored text is shown unchanged.
    if (!cgc.isEmpty())
        LblCGC->setText(fj == QLatin1String("J") || fj == QLatin1String("F") ? Bib::FormataCNPJCPF(cgc) : cgc);
    // The delivery address: the only one, or the one chosen among several.
    vEntrega = 0;
    db::Query& entrega = DM->Entrega;
    entrega.close();
    entrega.setSql(QStringLiteral("select * from entrega where codigo=:c and tipo='C' order by nreg"));
    entrega.setParam(QStringLiteral("c"), vCF);
    entrega.open();
    if (entrega.recordCount() == 1) {
        vEntrega = entrega[QStringLiteral("NREG")].asInteger();
    } else if (entrega.recordCount() > 1) {
        const QVariantMap escolhido = core::escolheEmTela(
            {QStringLiteral("TFrmSelEntrega"),
             {{QString(), QStringLiteral("Caption"), QStringLiteral("Selecione o Endereço de Entrega")}}},
            this, QStringLiteral("SelEntrega"));
        vEntrega = escolhido.value(QStringLiteral("NREG")).toInt();
    }
    // The header buffer must carry the customer, seller and address before the quote is recorded,
    // because Grava receives only the notes as an argument.
    sales::GravaCampoAuxCtr(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
    sales::GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), vVendedor, QStringLiteral("T"));
    sales::GravaCampoAuxCtr(QStringLiteral("ENTREGA"), QString::number(vEntrega), QStringLiteral("I"));
    sales::AbreDescontosCliente(vCF);
    // Replaces the importer of an earlier customer, together with its count of lines not found.
    imp_ = std::make_unique<ImportacaoOrcamento>(vCF);
}

// Chooses a file and checks it at once by its kind. Closing the dialog without a name keeps the
// earlier file and the result of its check.
void TFrmImpXLS::BtnSelArqClick()
{
    const bool planilha = TipoArq->currentIndex() == 0;
    const QString nome = ui::ui().openFileName(
        QStringLiteral("Selecione o arquivo"), QString(),
        planilha ? QStringLiteral("Planilha Excel (*.xlsx *.xls)") : QStringLiteral("Arquivo Texto (*.txt);;Todos (*)"));
    if (nome.isEmpty())
        return;
    NomeArq->setText(nome);
    arquivoValido_ = planilha ? ChecaXLS() : ChecaTXT();
}

// Reads the whole sheet into planilha_ without touching the item buffer; BtnImpXLSClick later
// imports from this copy, not from the disk. The total shown is the number of rows read.
bool TFrmImpXLS::ChecaXLS()
{
    QString erro;
    if (!LePlanilhaOrcamento(NomeArq->text().trimmed(), planilha_, &erro)) {
        ui::showMessage(erro);
        return false;
    }
    Total->setText(QStringLiteral("Total: ") + QString::number(planilha_.linhas.size()));
    return true;
}

// An order file is valid only if it can be read and its customer is settled. A CNPJ without a
// customer, or a choice given up, makes the check fail even when the file itself was read.
bool TFrmImpXLS::ChecaTXT()
{
    QString erro;
    if (!LeArquivoPedido(NomeArq->text().trimmed(), arquivo_, &erro)) {
        ui::showMessage(erro);
        return false;
    }
    if (!AchaCliente(arquivo_.cnpj, arquivo_.nome))
        return false;
    Total->setText(QStringLiteral("Total: ") + QString::number(arquivo_.linhas));
    return true;
}

// Settles the customer by CNPJ and, through MostraCliente, also prepares imp_. That is why an
// order file can be imported without using BtnCF. When it returns false, vCF still holds the
// earlier customer.
bool TFrmImpXLS::AchaCliente(const QString& cnpj, const QString& nome)
{
    const std::vector<std::pair<QString, QString>> clientes = ClientesPorCNPJ(cnpj);
    if (clientes.empty()) {
        ui::warning(nome + QStringLiteral("\r CNPJ ") + cnpj
                        + QStringLiteral("\rCliente não encontrado. Cadastre antes de continuar."),
                    kAtencao);
        return false;
    }
    QString codigo = clientes.front().first;
    if (clientes.size() > 1) {
        QVariantList cadastros;
        for (const auto& [c, n] : clientes)
            cadastros << QVariantMap{{QStringLiteral("CODIGO"), c}, {QStringLiteral("TIPO"), QStringLiteral("C")},
                                     {QStringLiteral("NOME"), n}};
        const QVariantMap escolhido = core::escolheEmTela(
            {QStringLiteral("TFrmSelCNPJ"), {{QString(), QStringLiteral("Cadastros"), cadastros}}}, this,
            QStringLiteral("AchaCliente"));
        // Giving up the choice returns no CODIGO, which reads as an empty text and ends the
        // search.
        codigo = escolhido.value(QStringLiteral("CODIGO")).toString();
        if (codigo.isEmpty())
            return false;
    }
    vCF = codigo;
    Bib::AchaCliente(QStringLiteral("C"), vCF);
    MostraCliente();
    return true;
}

// Called by the importer as it advances: 50 of 200 shows 25%. A total of zero counts as 100%,
// which also avoids the division by zero.
void TFrmImpXLS::progresso(int lidos, int total)
{
    Processado->setText(formatMoney(total > 0 ? 100.0 * lidos / total : 100.0, 0) + QLatin1Char('%'));
    qtde->setText(QStringLiteral("Qtde: ") + QString::number(lidos));
    // The import runs inside the click handler, so queued paint events would wait until it ends;
    // repaint() draws the labels immediately.
    Processado->repaint();
    qtde->repaint();
}

// Imports what the check left in memory. It needs a customer with its importer and a file that
// passed the check for the selected kind; changing the kind clears that check.
void TFrmImpXLS::BtnImpXLSClick()
{
    if (vCF.isEmpty() || !imp_) {
        ui::showMessage(QStringLiteral("Selecione o cliente antes de continuar"));
        return;
    }
    if (!arquivoValido_) {
        ui::showMessage(QStringLiteral("Selecione o arquivo antes de continuar"));
        return;
    }
    const auto passo = [this](int lidos, int total) { progresso(lidos, total); };
    if (TipoArq->currentIndex() == 1) {
        imp_->ImportaArquivo(arquivo_, passo);
        // The notes of the order file become the observations passed to Grava. A sheet has none,
        // so its branch clears the memo.
        Memo1->setPlainText(imp_->Notas.join(QLatin1Char('\n')));
        if (arquivo_.corrompido())
            ui::error(QStringLiteral("Arquivo corrompido! Verifique."), kAtencao);
    } else {
        QString erro;
        if (!imp_->ImportaPlanilha(planilha_, &erro, passo)) {
            // Nothing of a rejected sheet stays in the buffer.
            imp_->Limpa();
            // With the buffer closed, BtnOrcClick has nothing to record and the form can be left
            // without a question.
            DM->AuxPed.close();
            ui::showMessage(erro);
            return;
        }
        Memo1->clear();
    }
    // One form takes one reading, and nothing here enables the button again. A rejected sheet
    // returns before this point, so another file can still be tried.
    BtnImpXLS->setEnabled(false);
    DM->AuxPed.first();
    if (imp_->NaoEncontrados > 0)
        ui::showMessage(QStringLiteral("Não foram encontrados %1 ítens na Base de dados").arg(imp_->NaoEncontrados));
}

// Resolves the current line by its NBOOK: empty opens the product registration, DUPLIC opens a
// choice among the registrations found, and a line that already has its product is left alone.
// Both routes end in a product code, and without one nothing changes.
void TFrmImpXLS::BtnVisClick(QObject*)
{
    db::DataSet& ped = DM->AuxPed;
    if (!imp_ || !ped.active() || ped.isEmpty())
        return;
    const QString nbook = texto(ped, "NBOOK").trimmed();
    QString codigo;
    if (nbook.isEmpty()) {
        catalog::TFrmCadLv cad(this);
        cad.SoIncluir = true;
        cad.Importacao = true;
        cad.showModal();
        if (!cad.Selecionado || cad.vNbook.isEmpty())
            return;
        codigo = cad.vNbook;
    } else if (nbook == QLatin1String("DUPLIC")) {
        // The registrations of the line's code, in both its forms, to choose from.
        const QString digitos = nvx::SoDigitos(texto(ped, "ISBN"));
        if (!Bib::PesquisaLivros(digitos, QString(), QString(), QString(), false))
            return;
        catalog::TfrmPesqTit escolha(QString(), this);
        escolha.setWindowTitle(QStringLiteral("Importação Excel - Produto com vários cadastros"));
        if (ui::ui().runModal(escolha) != ui::mrOk)
            return;
        // The dialog only reports that a choice was made; the product is the row left current in
        // DM->PesqLv.
        codigo = DM->PesqLv[QStringLiteral("nbook")].asString().trimmed();
    } else {
        return;
    }
    if (codigo.isEmpty())
        return;
    // Title, prices and quantity come from the imported line, not from the registration. They are
    // read after the dialogs, so the buffer must still be on the same record.
    imp_->Inclui(codigo, texto(ped, "TITULO"), ped[QStringLiteral("PRUNIT")].asFloat(),
                 ped[QStringLiteral("PRLISTA")].asFloat(), ped[QStringLiteral("QTDE")].asInteger(),
                 ImportacaoOrcamento::Modo::Cadastro);
}

void TFrmImpXLS::BtnExcluirClick()
{
    db::DataSet& ped = DM->AuxPed;
    if (!ped.active() || ped.isEmpty())
        return;
    if (ui::ui().message(QStringLiteral("Atenção"),
                         texto(ped, "ISBN") + QStringLiteral(" - ") + texto(ped, "TITULO")
                             + QStringLiteral("\rDeseja excluir este item da planilha?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    // Subtracted from the header totals before the removal, while the line is still the current
    // record; afterwards its values would no longer be there to subtract.
    sales::SubtraiItemAuxCtr();
    ped.remove();
}

// The text is the user's description of the layout and is not tied to the readers, so a change in
// column names or record kinds has to be repeated here by hand.
void TFrmImpXLS::BtnLayoutClick()
{
    ui::showMessage(
        QStringLiteral(
            "Para importar um arquivo, efetuar os seguintes passos:\r\r- PLANILHA:\r1 - A planilha deve conter "
            "OBRIGATORIAMENTE os campos ISBN, TITULO (sem acento) e QTDE.\r2 - Os campos ISBN e TITULO devem ser no "
            "formato texto, e o campo QTDE numérico.\r3 - Caso existam as colunas PRECO_CAPA e PRECO_VENDA, esses "
            "valores serão incluidos no orçamento.\r    Na falta destas colunas, serão utilizados os preços cadastrados "
            "e o desconto do cliente\r4 - Selecionar a tabela inteira e, na Caixa de Nome (canto superior esquerdo, "
            "embaixo do menu), nomeá-la como DADOS.\r\r- ARQUIVO TEXTO:\r1 - O arquivo deverá estar no layout de "
            "pedido do sistema (registros PED, ITP, OBS e FIM).\r\rEm caso de dúvida, entre em contato por telefone "
            "com o suporte da empresa."),
        QStringLiteral("Layout - Arquivo para importação"));
}

// Records the quote in a fixed order: open buffer, seller, impediments, then the write. Each early
// return keeps the form and its items, so the user can correct something and press the button
// again.
void TFrmImpXLS::BtnOrcClick()
{
    db::DataSet& ped = DM->AuxPed;
    if (!ped.active())
        return;
    // The seller normally comes from the customer's registration. Only when that is blank is it
    // asked for, and then also written to the header buffer, as MostraCliente did with the blank
    // one.
    if (vVendedor.isEmpty()) {
        const QVariantMap escolhido = core::escolheEmTela(
            {QStringLiteral("TFrmSelVend"), {{QString(), QStringLiteral("Caption"), QStringLiteral("Selecione o Vendedor")}}},
            this, QStringLiteral("SelVend"));
        if (escolhido.isEmpty())
            return;
        vVendedor = escolhido.value(QStringLiteral("CODIGO")).toString().trimmed();
        LblVendedor->setText(vVendedor);
        sales::GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), vVendedor, QStringLiteral("T"));
    }
    const QString impedimento = ImportacaoOrcamento::Impedimento();
    if (!impedimento.isEmpty()) {
        ui::showMessage(impedimento);
        return;
    }
    // Failure comes in two ways: false when no quote number was obtained, an exception when the
    // writing itself failed. Both return before the buffer is closed.
    try {
        if (!ImportacaoOrcamento::Grava(Memo1->toPlainText())) {
            ui::error(QStringLiteral("Não foi possível obter o número do orçamento. Nada foi gravado."));
            return;
        }
    } catch (const std::exception& e) {
        ui::error(QStringLiteral("Não foi possível gravar o orçamento. Nada foi gravado.\n") + QString::fromUtf8(e.what()));
        return;
    }
    // Closing the buffer marks the work as finished, so formCloseQuery finds nothing to abandon.
    // OrcGravado tells the caller that a quote exists.
    ped.close();
    OrcGravado = true;
    setModalResult(ui::mrOk);
}

// A closed buffer means that nothing was imported, the sheet was rejected or the quote is already
// recorded, so the form leaves without asking.
bool TFrmImpXLS::formCloseQuery()
{
    if (!DM->AuxPed.active())
        return true;
    return ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Deseja abandonar os dados e sair?"),
                            ui::Icon::Question, ui::Yes | ui::No)
           == ui::Yes;
}

// The buffer is shared through DM, so it is closed here to keep abandoned items from staying open
// after the form.
void TFrmImpXLS::formClose()
{
    DM->AuxPed.close();
}

} // namespace nvx::orders

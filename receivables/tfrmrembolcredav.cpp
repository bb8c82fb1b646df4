/*
 * Assembles a list of single instalments and writes it out as a boleto remittance for bank 001 or,
 * when Operacao is 2, as a collection write-off file. A search fills AQMov with candidates that
 * are offered in a modal picker; IncluiParcela copies an instalment into CDMv, the list that the
 * grid shows, and keeps dTotValor equal to its sum. The write-off list is also filled when the
 * form is shown. Operacao has to be set before that, since it selects the title, the page, the
 * query and the file that is made. Both file steps work on a copy of the list.
 */
#include "receivables/tfrmrembolcredav.h"
#include "boleto/legacy/banks/registrofixo.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "receivables/arquivoremessa.h"
#include "receivables/configboleto.h"
#include "receivables/etaparemessa.h"
#include "receivables/listasetbol.h"
#include "receivables/pagadorboleto.h"
#include "receivables/remessaavulsa.h"
#include "receivables/remessas/remessaparcelas.h"
#include "receivables/tfrmaxrem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

namespace {

// Also used for numeric fields such as NPED, which it returns as text.
QString texto(const db::DataSet& ds, const char* nome)
{
    return ds[QLatin1String(nome)].asString().trimmed();
}

} // namespace

TFrmRemBolCredAv::TFrmRemBolCredAv(QWidget* parent) : core::TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmRemBolCredAv"));
    setFixedSize(760, 560);
    auto* raiz = new QVBoxLayout;
    raiz->addWidget(core::CriaRotulo(this, "LblProcesso"));

    auto* busca = new QHBoxLayout;
    // Builds one search field with its caption. Enter starts the search only when that field holds
    // something, so an empty field does not bring up the message of BtnFiltrarClick.
    const auto criterio = [&](const char* nome, const char* rotulo) {
        busca->addWidget(core::CriaRotulo(this, "", rotulo));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        busca->addWidget(e);
        connect(e, &QLineEdit::returnPressed, this, [this, e] {
            if (!e->text().trimmed().isEmpty())
                core::Protegido([this] { BtnFiltrarClick(); });
        });
        return e;
    };
    EdPed = criterio("EdPed", "Pedido");
    EdNome = criterio("EdNome", "Nome");
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar", 5);
    BtnFiltrar->setAutoDefault(false);
    busca->addWidget(BtnFiltrar);
    raiz->addLayout(busca);

    CDMv.addField(QStringLiteral("NREG"), db::FieldType::LargeInt);
    CDMv.addField(QStringLiteral("NPED"), db::FieldType::Integer);
    CDMv.addField(QStringLiteral("COMPL"), db::FieldType::String, 2);
    CDMv.addField(QStringLiteral("DT_DOCTO"), db::FieldType::Date);
    CDMv.addField(QStringLiteral("DTPGTO"), db::FieldType::Date);
    CDMv.addField(QStringLiteral("CLIFORN"), db::FieldType::String, 8);
    CDMv.addField(QStringLiteral("NDOCTO"), db::FieldType::String, 16);
    CDMv.addField(QStringLiteral("CLIENTE"), db::FieldType::String, 60);
    CDMv.addField(QStringLiteral("VALORPG"), db::FieldType::Currency);
    CDMv.addField(QStringLiteral("BANCO"), db::FieldType::String, 7);
    CDMv.addField(QStringLiteral("CONTA"), db::FieldType::String, 9);
    CDMv.createDataSet();
    // The list is ordered by order number and instalment whatever the order in which rows were
    // added, and the records of the file follow that order.
    CDMv.setIndexFieldNames(QStringLiteral("NPED;COMPL"));
    defineCandidatos();

    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* modelo = new db::DataSetModel(&CDMv, DBGrid);
    modelo->setColumns({QStringLiteral("NPED"), QStringLiteral("COMPL"), QStringLiteral("DT_DOCTO"), QStringLiteral("CLIENTE"),
                        QStringLiteral("DTPGTO"), QStringLiteral("VALORPG")},
                       {QStringLiteral("Pedido"), QStringLiteral("Parc"), QStringLiteral("Data Docto"), QStringLiteral("Nome"),
                        QStringLiteral("Vencto"), QStringLiteral("Valor")});
    DBGrid->setModel(modelo);
    core::LarguraColunas(DBGrid);
    // View rows count from 0 and records from 1. Keeping the current record on the clicked row is
    // what makes BtnExcluirClick remove the right one.
    connect(DBGrid, &QTableView::clicked, this, [this](const QModelIndex& i) { CDMv.setRecNo(i.row() + 1); });
    raiz->addWidget(DBGrid, 1);

    auto* totais = new QHBoxLayout;
    BtnExcluir = core::CriaBotao(this, "BtnExcluir", "E&xcluir", 0, "Exclui o registro selecionado");
    BtnExcluir->setAutoDefault(false);
    totais->addWidget(BtnExcluir);
    totais->addStretch(1);
    totais->addWidget(core::CriaRotulo(this, "", "Total:"));
    LbQuant = core::CriaRotulo(this, "LbQuant", "0");
    Valor = core::CriaRotulo(this, "Valor", "0,00");
    totais->addWidget(LbQuant);
    totais->addWidget(Valor);
    raiz->addLayout(totais);

    // The order in which the pages are added matters: formShow selects the bank page as 0 and the
    // collection page as 1.
    Paginas = new QStackedWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    auto* banco = new QWidget(Paginas);
    banco->setObjectName(QStringLiteral("TabBanco"));
    criaCamposBanco(banco, new QGridLayout(banco));
    Paginas->addWidget(banco);

    auto* cobranca = new QWidget(Paginas);
    cobranca->setObjectName(QStringLiteral("TabCobranca"));
    auto* c = new QGridLayout(cobranca);
    c->addWidget(core::CriaRotulo(cobranca, "", "Padrão"), 0, 0);
    PadraoArq = new QComboBox(cobranca);
    PadraoArq->setObjectName(QStringLiteral("PadraoArq"));
    PadraoArq->addItem(QStringLiteral("SENARC"));
    // No pattern is chosen beforehand, so the text stays empty and GeraCobranca asks for one until
    // the user selects it.
    PadraoArq->setCurrentIndex(-1);
    c->addWidget(PadraoArq, 0, 1);
    NomeArqCobr = CampoRotulado(cobranca, c, 1, 0, "NomeArqCobr", "Arquivo");
    SpeedButton1 = SeletorArquivo(cobranca, c, 1, 2, "SpeedButton1", NomeArqCobr);
    Paginas->addWidget(cobranca);
    raiz->addWidget(Paginas);

    // Puts this screen's content above what the base form has already laid out. The cast relies on
    // the base form's layout being a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, raiz, 1);
    BtnOK->setText(QStringLiteral("&Gravar"));
    BtnOK->setToolTip(QStringLiteral("Grava operação"));
    BtnCancelar->setText(QStringLiteral("&Sair"));

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnExcluir, [this] { BtnExcluirClick(); });
    core::LISTA_IMAGENS(this);
}

TFrmRemBolCredAv::~TFrmRemBolCredAv() = default;

// Lays out the set that receives the search results. IncluiParcela reads its source by these field
// names, so a name changed here must change there and in the queries too.
void TFrmRemBolCredAv::defineCandidatos()
{
    AQMov.addField(QStringLiteral("NREG"), db::FieldType::LargeInt);
    AQMov.addField(QStringLiteral("NPED"), db::FieldType::Integer);
    AQMov.addField(QStringLiteral("BAIXA"), db::FieldType::String, 1);
    AQMov.addField(QStringLiteral("COMPL"), db::FieldType::String, 5);
    AQMov.addField(QStringLiteral("DT_DOCTO"), db::FieldType::Date);
    AQMov.addField(QStringLiteral("NOME"), db::FieldType::String, 60);
    AQMov.addField(QStringLiteral("DTPGTO"), db::FieldType::Date);
    AQMov.addField(QStringLiteral("VLPGTO"), db::FieldType::Currency);
    AQMov.addField(QStringLiteral("CLIFORN"), db::FieldType::String, 8);
    AQMov.addField(QStringLiteral("NDOCTO"), db::FieldType::String, 16);
    AQMov.createDataSet();
}

// Starts each showing from an empty list. The total is cleared along with the rows and before
// IncluirBaixados, which adds to both.
void TFrmRemBolCredAv::formShow()
{
    dTotValor = Currency();
    EdPed->clear();
    EdNome->clear();
    const bool baixa = Operacao == 2;
    setWindowTitle(baixa ? QStringLiteral("Baixa de cobrança avulsa") : QStringLiteral("Remessa de boletos avulsos"));
    setToolTip(windowTitle());
    findChild<QLabel*>(QStringLiteral("LblProcesso"))
        ->setText(baixa ? QStringLiteral("Arquivo de baixa") : QStringLiteral("Arquivo de remessa"));
    Paginas->setCurrentIndex(baixa ? 1 : 0);
    CarregaSetBol(DBSetBol);
    CDMv.emptyDataSet();
    if (baixa)
        IncluirBaixados();
    CDMv.first();
    mostraTotais();
    EdPed->setFocus();
}

void TFrmRemBolCredAv::mostraTotais()
{
    LbQuant->setText(QString::number(CDMv.recordCount()));
    Valor->setText(formatMoney(dTotValor.toDouble(), 2));
}

// Copies the current record of m into the list and adds its value to the total. NREG identifies an
// instalment: one already listed is refused with false and not counted twice, and the cursor then
// rests on the row found.
bool TFrmRemBolCredAv::IncluiParcela(db::DataSet& m)
{
    const qint64 nreg = m[QStringLiteral("NREG")].asLargeInt();
    const int atual = CDMv.recNo();
    const bool tem = CDMv.locate(QStringLiteral("NREG"), nreg);
    if (tem) {
        return false;
    }
    // The search may have moved the cursor, so the earlier position is restored; a position of 0
    // or less has nothing to go back to.
    if (atual > 0)
        CDMv.setRecNo(atual);
    const Currency valor = m[QStringLiteral("VLPGTO")].asCurrency();
    CDMv.append();
    CDMv[QStringLiteral("NREG")] = nreg;
    CDMv[QStringLiteral("NPED")] = m[QStringLiteral("NPED")].asInteger();
    CDMv[QStringLiteral("DT_DOCTO")] = m[QStringLiteral("DT_DOCTO")].asDate();
    CDMv[QStringLiteral("DTPGTO")] = m[QStringLiteral("DTPGTO")].asDate();
    CDMv[QStringLiteral("COMPL")] = texto(m, "COMPL");
    CDMv[QStringLiteral("CLIFORN")] = texto(m, "CLIFORN");
    CDMv[QStringLiteral("CLIENTE")] = texto(m, "NOME");
    CDMv[QStringLiteral("VALORPG")] = valor;
    // In the write-off list this field carries the BAIXA value instead of a document number, and
    // parcelasDaLista reads it back in the same way.
    CDMv[QStringLiteral("NDOCTO")] = Operacao == 2 ? texto(m, "BAIXA") : texto(m, "NDOCTO");
    CDMv.post();
    dTotValor += valor;
    mostraTotais();
    return true;
}

// Searches by order, by name or by both, then opens the picker on the result. With both fields
// empty it stops with a message and runs no query.
void TFrmRemBolCredAv::BtnFiltrarClick()
{
    const QString ped = EdPed->text().trimmed();
    const QString nome = EdNome->text().trimmed();
    if (ped.isEmpty() && nome.isEmpty()) {
        ui::showMessage(QStringLiteral("Digite o nº do pedido ou nome para pesquisa"));
        return;
    }
    bool numero = false;
    const int nped = ped.toInt(&numero);
    {
        core::Ampulheta ampulheta;
        db::Query q(&DM->connection());
        // An order such as "12a", "0" or "-5" skips the query even when a name was typed, and ends
        // in the message that nothing was found. An empty order is different: it goes to the query
        // as 0 together with the name.
        if (!ped.isEmpty() && (!numero || nped <= 0)) {
            AQMov.emptyDataSet(); // an order number that is not one finds nothing
        } else {
            AbreCandidatosAvulsos(q, Operacao == 2, ped.isEmpty() ? 0 : nped, nome);
            AQMov.emptyDataSet();
            // The result is copied out of the query, so the query and the hourglass are both gone
            // before the modal picker opens.
            AQMov.appendFrom(q);
        }
    }
    if (AQMov.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existem registros com estas informações."));
        EdPed->setFocus();
        return;
    }
    AQMov.first();
    {
        // The picker receives this form, and the block ends its life before the candidates are
        // emptied below.
        TFrmAxRem picker(*this, this);
        picker.showModal();
    }
    AQMov.emptyDataSet();
    EdPed->clear();
    EdNome->clear();
    EdPed->setFocus();
}

// Passes the query's records straight to IncluiParcela, so the query has to deliver the same field
// names as AQMov. A repeated NREG is dropped there.
void TFrmRemBolCredAv::IncluirBaixados()
{
    db::Query q(&DM->connection());
    AbreBaixadosCobranca(q);
    for (q.first(); !q.eof(); q.next())
        IncluiParcela(q);
    CDMv.first();
}

void TFrmRemBolCredAv::BtnExcluirClick()
{
    if (CDMv.isEmpty() || !ui::confirm(QStringLiteral("Deseja excluir o registro selecionado ?"), QStringLiteral("Atenção")))
        return;
    // The value has to be read before the row goes, because remove leaves a different current
    // record. Only the list changes; the instalment itself is not touched.
    dTotValor -= CDMv[QStringLiteral("VALORPG")].asCurrency();
    CDMv.remove();
    mostraTotais();
}

void TFrmRemBolCredAv::BtnOKClick()
{
    if (Operacao == 2)
        GeraCobranca();
    else
        GeraBoleto();
}

namespace {

// Takes a copy of the list in its index order and leaves the cursor on the first row. GeraBoleto
// counts on that order when it writes results back by position.
std::vector<ParcelaAvulsa> parcelasDaLista(db::MemDataSet& l, bool baixa)
{
    std::vector<ParcelaAvulsa> v;
    for (l.first(); !l.eof(); l.next()) {
        ParcelaAvulsa p;
        p.nreg = l[QStringLiteral("NREG")].asLargeInt();
        p.nped = texto(l, "NPED");
        p.compl_ = texto(l, "COMPL");
        p.cliforn = texto(l, "CLIFORN");
        p.dtpgto = l[QStringLiteral("DTPGTO")].asDate();
        p.valor = l[QStringLiteral("VALORPG")].asCurrency();
        if (baixa)
            p.baixa = texto(l, "NDOCTO");
        v.push_back(std::move(p));
    }
    l.first();
    return v;
}

// The private file of the step, after the question when a file of that name exists;
// null when the user keeps it or the folder does not take the file.
std::unique_ptr<ArquivoRemessa> criaArquivo(const QString& nome)
{
    if (QFileInfo::exists(nome) && !ui::confirm(u8("O arquivo %1 já existe. Substituir?").arg(nome)))
        return nullptr;
    auto arquivo = std::make_unique<ArquivoRemessa>(nome);
    if (!arquivo->cria()) {
        ui::showMessage(QStringLiteral("Ocorreu um erro na criação do arquivo"));
        return nullptr;
    }
    return arquivo;
}

} // namespace

// Makes the remittance in one step: the checks, the copy of the list, the file, the records and
// the save. An empty list ends it without a message.
void TFrmRemBolCredAv::GeraBoleto()
{
    const QString codigo = SetBolEscolhido(DBSetBol).codigo;
    if (codigo != QLatin1String("001")) {
        ui::showMessage(u8("Não existe rotina de remessa de boletos para este banco.\rEntre em contato com o suporte."));
        return;
    }
    if (Carteira->text().trimmed().isEmpty() || Variacao->text().trimmed().isEmpty()) {
        ui::showMessage(u8("Selecione o Banco, digite a carteira e a variação antes de continuar"));
        return;
    }
    if (CDMv.isEmpty())
        return;
    QString nome;
    DadosRemessa d;
    if (!dadosDoArquivo(codigo, &nome, &d))
        return;
    db::Connection& c = DM->connection();
    const CamposParcelas campos = camposParcelas();
    // Copied before the file is created; the copy also collects the document numbers assigned
    // while the records are composed.
    std::vector<ParcelaAvulsa> parcelas = parcelasDaLista(CDMv, false);
    std::unique_ptr<ArquivoRemessa> arquivo = criaArquivo(nome);
    if (!arquivo)
        return;
    // Locked while the step runs, so the bank, the file name and the form cannot change under it.
    // FalhaDaEtapa hands a failure back as text, so the same controls are enabled again below in
    // either case.
    for (QWidget* w : std::initializer_list<QWidget*>{DBSetBol, NomeArq, BtnSelArq, BtnOK, BtnCancelar})
        w->setEnabled(false);
    QString erro;
    {
        core::Ampulheta ampulheta;
        erro = FalhaDaEtapa([&] {
            QStringList clientes;
            for (const ParcelaAvulsa& p : parcelas)
                clientes << p.cliforn;
            const std::map<QString, PagadorBoleto> pagadores = PagadorBoleto::leVarios(c, QStringLiteral("C"), clientes);
            // The list starts with the header as its only element, and each record takes the
            // current size plus one as its number. For three instalments the header is 1, the
            // details are 2 to 4 and the trailer is 5.
            QByteArrayList linhas{HeaderParcelas(codigo, d, campos)};
            for (ParcelaAvulsa& p : parcelas) {
                // Stored in the copy first, because the error text below, the save and the rows of
                // the list all use this number.
                p.ndocto = DocumentoParcela(p.nped, p.compl_, true);
                const auto achado = pagadores.find(p.cliforn);
                if (achado == pagadores.end())
                    throw std::runtime_error(
                        u8("Cliente %1 do título %2 não encontrado.").arg(p.cliforn, p.ndocto).toStdString());
                linhas << DetalheParcelas(codigo, d, campos, {p.nped, p.compl_, p.dtpgto, p.valor, achado->second},
                                          int(linhas.size()) + 1, true);
            }
            linhas << TrailerParcelas(int(linhas.size()) + 1);
            // The check stands before the save, so records that it refuses change neither the file
            // nor the instalments.
            cobranca::ConferirRegistros(linhas, 400, codigo);
            GravaRemessaAvulsa(c, *arquivo, cobranca::TextoArquivo(linhas), parcelas, codigo, d.config.CONTA);
        });
    }
    for (QWidget* w : std::initializer_list<QWidget*>{DBSetBol, NomeArq, BtnSelArq, BtnOK, BtnCancelar})
        w->setEnabled(true);
    if (!erro.isEmpty()) {
        ui::showMessage(erro);
        return;
    }
    // The rows keep what was written for them.
    size_t i = 0;
    // Row and position advance together. This works because the edits leave NPED and COMPL, the
    // index fields, alone; changing one of them here could move a row and pair it with another
    // instalment's number.
    for (CDMv.first(); !CDMv.eof(); CDMv.next(), ++i) {
        CDMv.edit();
        CDMv[QStringLiteral("NDOCTO")] = parcelas[i].ndocto;
        CDMv[QStringLiteral("BANCO")] = codigo;
        CDMv[QStringLiteral("CONTA")] = d.config.CONTA;
        CDMv.post();
    }
    CDMv.first();
    setModalResult(ui::mrOk);
}

// Makes the write-off file. Its contents are composed before the file is created, so a refusal is
// shown before any question about replacing an existing file.
void TFrmRemBolCredAv::GeraCobranca()
{
    const QString padrao = PadraoArq->currentText();
    if (padrao.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione o padrão do arquivo antes de continuar"));
        return;
    }
    const QString nome = NomeArqCobr->text().trimmed();
    if (nome.isEmpty()) {
        ui::showMessage(QStringLiteral("Digite/Selecione o arquivo de remessa antes de continuar"));
        return;
    }
    // Only the agency's pattern makes a write-off file.
    if (padrao != QLatin1String("SENARC"))
        return;
    BaixaCobranca baixa;
    QString erro = FalhaDaEtapa([&] {
        // The lines, the instalments they cover and the number left out as still open come back
        // together in baixa, and the save below uses the first two.
        baixa = MontaBaixaCobranca(parcelasDaLista(CDMv, true), DM->Empr[QStringLiteral("CGC")].asString().trimmed(),
                                   DM->Empr[QStringLiteral("RAZSOCIAL")].asString().trimmed(),
                                   core::agoraServidor().date());
    });
    if (!erro.isEmpty()) {
        ui::showMessage(erro);
        return;
    }
    std::unique_ptr<ArquivoRemessa> arquivo = criaArquivo(nome);
    if (!arquivo)
        return;
    // Keeps the form from being left by this button between the creation of the private file and
    // the end of the save.
    BtnCancelar->setEnabled(false);
    // The file is complete in its private copy: the answer decides whether the step
    // takes the instalments out of collection with it.
    const bool baixar = ui::confirm(QStringLiteral("Arquivo gerado com sucesso. Baixar cobrança?"), QStringLiteral("Atenção"));
    {
        core::Ampulheta ampulheta;
        erro = FalhaDaEtapa(
            [&] { GravaBaixaCobranca(DM->connection(), *arquivo, cobranca::TextoArquivo(baixa.linhas), baixa.escritas, baixar); });
    }
    BtnCancelar->setEnabled(true);
    if (!erro.isEmpty()) {
        ui::showMessage(erro);
        return;
    }
    // Told only after a successful save, so that the user knows the file holds fewer instalments
    // than the list.
    if (baixa.emAberto > 0)
        ui::showMessage(u8("%1 parcelas em aberto ficaram fora do arquivo de baixa.").arg(baixa.emAberto));
    setModalResult(ui::mrOk);
}

} // namespace nvx::receivables

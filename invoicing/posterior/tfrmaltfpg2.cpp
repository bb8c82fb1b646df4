/*
 * Edits a payment plan directly in DM->AxRec, which must already hold the rows when the
 * constructor runs, because FormCreate copies the original plan into the hidden Descricao at that
 * point. FormShow then fills the form lists and grid columns, which differ between payables and
 * receivables. Including adds a row to the buffer, while excluding only marks one, so parcelas()
 * can hand both kept and excluded rows to the check and to the write. OK runs
 * ConfereAlteracaoPagamento first and GravarAltPgRecebimento after it, and the dialog is confirmed
 * only when neither objects.
 */
#include "invoicing/posterior/tfrmaltfpg2.h"
#include "invoicing/posterior/botoesparcela.h"
#include "invoicing/posterior/bufferparcelas.h"
#include "invoicing/posterior/delegadoformapgto.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_formato.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::invoicing {

namespace {

using core::DM;

// For this party code the combo does not offer "CL" and no credit balance is looked up.
const QString kConsumidorAltFpg = QStringLiteral("000001");

} // namespace

TFrmAltFpg2::TFrmAltFpg2(const EntradaAltFpg& entrada, QWidget* parent) : TFrmPerg(parent), Entrada(entrada)
{
    setObjectName(QStringLiteral("FrmAltFpg2"));
    setWindowTitle(QStringLiteral("Alteração de Forma de Recebimento"));
    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    LblNome = core::CriaRotulo(corpo, "LblNome");
    LblValor = core::CriaRotulo(corpo, "LblValor");
    LblCredito = core::CriaRotulo(corpo, "LblCredito");
    lay->addWidget(LblNome);
    lay->addWidget(LblValor);
    Grid = new QTableView(corpo);
    Grid->setObjectName(QStringLiteral("Grid"));
    auto* modelo = new db::DataSetModel(&DM->AxRec, Grid);
    modelo->setEditable(true);
    Grid->setModel(modelo);
    lay->addWidget(Grid, 1);
    auto* form = new QFormLayout;
    CmbFpg = new QComboBox(corpo);
    CmbFpg->setObjectName(QStringLiteral("CmbFpg"));
    form->addRow(core::CriaRotulo(corpo, "LblFpg", "Forma:"), CmbFpg);
    EdtConta = new QComboBox(corpo);
    EdtConta->setObjectName(QStringLiteral("EdtConta"));
    EdtConta->setVisible(false);
    form->addRow(core::CriaRotulo(corpo, "LblConta", "Conta:"), EdtConta);
    DtVencto = new QDateEdit(corpo);
    DtVencto->setObjectName(QStringLiteral("DtVencto"));
    DtVencto->setCalendarPopup(true);
    DtVencto->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    form->addRow(core::CriaRotulo(corpo, "LblVencto", "Vencimento:"), DtVencto);
    EdNDocto = new QLineEdit(corpo);
    EdNDocto->setObjectName(QStringLiteral("EdNDocto"));
    form->addRow(core::CriaRotulo(corpo, "LblNDocto", "Documento:"), EdNDocto);
    EdValor = new QLineEdit(corpo);
    EdValor->setObjectName(QStringLiteral("EdValor"));
    form->addRow(core::CriaRotulo(corpo, "LblValorParc", "Valor:"), EdValor);
    lay->addLayout(form);
    auto* botoes = BotoesParcela(corpo, [this] { BtnIncluirClick(); }, [this] { BtnExcluirClick(); });
    botoes->addWidget(LblCredito);
    lay->addLayout(botoes);
    Descricao = new QPlainTextEdit(corpo);
    Descricao->setObjectName(QStringLiteral("Descricao"));
    Descricao->setVisible(false);
    Motivo = new QPlainTextEdit(corpo);
    Motivo->setObjectName(QStringLiteral("Motivo"));
    Motivo->setMaximumHeight(70);
    lay->addWidget(core::CriaRotulo(corpo, "LblMotivo", "Motivo da alteração:"));
    lay->addWidget(Motivo);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnCancelar->setText(QStringLiteral("&Sair"));
    // The delegate receives the address of formas_, still empty here; FormShow fills the list
    // later. Column 0 must therefore remain TIPO in the column list set there.
    Grid->setItemDelegateForColumn(0, new DelegadoFormaPgto(&formas_, Grid));
    // Last, because FormCreate writes to DtVencto and Descricao, which must exist by then.
    FormCreate();
}

TFrmAltFpg2::~TFrmAltFpg2() = default;

// Copies every row of the buffer, including those marked GRUPO 3 that the grid hides: with two
// visible rows and one excluded, the result has three entries. It moves the cursor and ends on the
// first row, so a caller must not count on the current row afterwards.
std::vector<ParcelaPlano> TFrmAltFpg2::parcelas()
{
    std::vector<ParcelaPlano> l;
    db::DataSet& r = DM->AxRec;
    const bool filtrado = r.filtered();
    // The filter is lifted only for the loop and put back as it was found, so the excluded rows do
    // not reappear in the grid.
    r.setFiltered(false);
    for (r.first(); !r.eof(); r.next()) {
        l.push_back({r[QStringLiteral("NREG")].value().toLongLong(), r[QStringLiteral("TIPO")].asString().trimmed(),
                     r[QStringLiteral("NDOCTO")].asString().trimmed(), r[QStringLiteral("DTVENCTO")].value().toDate(),
                     Currency::fromDouble(r[QStringLiteral("VALOR")].value().toDouble()),
                     r[QStringLiteral("CONTA")].asString().trimmed(), r[QStringLiteral("GRUPO")].value().toInt()});
        // The settlement fields are read only when the entry asks for it; otherwise baixaLida and
        // vlpgtoLido keep their defaults.
        if (Entrada.titulosComoLidos) {
            l.back().baixaLida = r[QStringLiteral("BAIXA")].asString().trimmed();
            l.back().vlpgtoLido = Currency::fromDouble(r[QStringLiteral("VLPGTO")].value().toDouble());
        }
    }
    r.setFiltered(filtrado);
    r.first();
    return l;
}

void TFrmAltFpg2::FormCreate()
{
    // Taken from the row the caller left current, before the filter below can move the cursor; a
    // closed or empty buffer gives an empty account.
    Entrada.vConta = DM->AxRec.active() && !DM->AxRec.isEmpty() ? DM->AxRec[QStringLiteral("CONTA")].asString() : QString();
    DtVencto->setDate(core::agoraServidor().date());
    // Excluded rows carry GRUPO 3, so this filter is what makes them vanish from the grid.
    DM->AxRec.setFilter(QStringLiteral("grupo<3"));
    DM->AxRec.setFiltered(true);
    // The plan must be recorded before the user can touch a row, since this text is later passed
    // to the write as the original one.
    Descricao->setPlainText(QStringLiteral("Forma de Recebimento Original:") + QLatin1Char('\n') + TextoPlano(parcelas()));
}

void TFrmAltFpg2::FormShow()
{
    LblNome->setText(Entrada.nome);
    LblValor->setText(Entrada.rotuloValor);
    auto* modelo = static_cast<db::DataSetModel*>(Grid->model());
    QStringList campos{QStringLiteral("TIPO"), QStringLiteral("NDOCTO"), QStringLiteral("DTVENCTO"), QStringLiteral("VALOR")};
    QStringList titulos{QStringLiteral("Fpg"), QStringLiteral("Documento"), QStringLiteral("Vencimento"), QStringLiteral("Valor")};
    // Both lists are rebuilt from scratch, so showing the dialog again does not duplicate entries.
    CmbFpg->clear();
    formas_.clear();
    QSqlQuery& q = DM->connection().select(QStringLiteral("select codigo, nome, dc from fpg order by codigo"));
    QStringList codigos;
    while (q.next()) {
        const QString codigo = q.value(0).toString().trimmed();
        const QString item = codigo + QLatin1Char(' ') + q.value(1).toString().trimmed();
        // Payables take only forms whose dc is "D", and both lists get the same forms. Receivables
        // do not look at dc.
        if (Entrada.pagar) {
            if (q.value(2).toString().trimmed() != QLatin1String("D"))
                continue;
            formas_ << item;
            codigos << codigo;
        } else if (codigo != QLatin1String("OU")) {
            // "CL" is kept out of the grid's pick list, so an existing row cannot be switched to
            // it there. The combo still offers it unless the party is kConsumidorAltFpg. "OU"
            // appears in neither list.
            if (codigo != QLatin1String("CL"))
                formas_ << item;
            if (codigo != QLatin1String("CL") || Entrada.vCF != kConsumidorAltFpg)
                codigos << codigo;
        }
    }
    q.finish();
    CmbFpg->addItems(codigos);
    // Nothing is preselected, so BtnIncluirClick can tell that the user has not chosen a form.
    CmbFpg->setCurrentIndex(-1);
    if (Entrada.pagar) {
        setWindowTitle(QStringLiteral("Alteração de Forma de Pagamento"));
        campos << QStringLiteral("CONTA");
        titulos << QStringLiteral("Conta");
        EdtConta->setVisible(true);
        EdtConta->clear();
        QSqlQuery& c = DM->connection().select(QStringLiteral("select codigo from conta order by codigo"));
        while (c.next())
            EdtConta->addItem(c.value(0).toString().trimmed());
        c.finish();
        EdtConta->setCurrentIndex(-1);
        resize(490, height());
        vCredCliente = 0;
    } else {
        // This balance is shown in the label and later given to ConfereAlteracaoPagamento; it is
        // read once per showing and not refreshed as rows change.
        vCredCliente = Entrada.vCF != kConsumidorAltFpg ? Bib::SaldoCreditoCliente(Entrada.vCF) : 0;
    }
    // Done only now because payables have added CONTA to both lists, which must stay the same
    // length and order.
    modelo->setColumns(campos, titulos);
    LblCredito->setText(vCredCliente > 0
                            ? QStringLiteral("Crédito: ") + Bib::FormataNumero("###,##0.00", vCredCliente)
                            : QString());
    // AxRec belongs to the data module and outlives the dialog, so FormClose has to take this
    // handler off again.
    DM->AxRec.beforeInsert = &core::TDM::RecusaInsercao;
}

void TFrmAltFpg2::BtnIncluirClick()
{
    Currency valor;
    if (CmbFpg->currentText().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione a forma de pgto/recebimento antes de incluir"));
        CmbFpg->setFocus();
        return;
    }
    // An empty text, "abc" and "0" all end here: parsing is tried first, and positivo looks only
    // at an amount that was parsed.
    if (!Currency::parse(EdValor->text().trimmed(), &valor) || !positivo(valor)) {
        ui::showMessage(QStringLiteral("Digite um valor antes de incluir"));
        EdValor->setFocus();
        return;
    }
    if (Entrada.pagar && EdtConta->currentText().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione a conta antes de incluir"));
        EdtConta->setFocus();
        return;
    }
    // For receivables EdtConta is never filled, so the account passed is empty.
    AcrescentaParcela(0, Entrada.nped(), CmbFpg->currentText().trimmed(), DtVencto->date(), valor.toDouble(),
                      EdtConta->currentText().trimmed(), 1, EdNDocto->text().trimmed());
}

void TFrmAltFpg2::BtnExcluirClick()
{
    db::DataSet& r = DM->AxRec;
    if (!r.active() || r.isEmpty())
        return;
    // A "BR" row with a document number needs two confirmations, this one and the general one
    // below; answering anything but Yes to either leaves the row untouched.
    if (!r[QStringLiteral("NDOCTO")].asString().trimmed().isEmpty() && r[QStringLiteral("TIPO")].asString().trimmed() == QLatin1String("BR")
        && ui::ui().message(QStringLiteral("CUIDADO!"),
                            QStringLiteral("Já foi emitido boleto para este valor. Se excluir, deverá emitir um novo boleto."),
                            ui::Icon::Warning, ui::Yes | ui::No) != ui::Yes)
        return;
    if (ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Confirma a exclusão do registro?"), ui::Icon::Question,
                         ui::Yes | ui::No) != ui::Yes)
        return;
    // The row is marked instead of removed. It drops out of the grupo<3 filter, yet parcelas()
    // still returns it with grupo 3, so the check and the write learn which instalment was
    // excluded.
    r.edit();
    r[QStringLiteral("GRUPO")] = 3;
    r.post();
}

void TFrmAltFpg2::BtnOKClick()
{
    // A cell still being edited must be posted before parcelas() walks the buffer, or the plan
    // would be read in the middle of an edit.
    if (DM->AxRec.editing())
        DM->AxRec.post();
    int linha = -1;
    const std::vector<ParcelaPlano> plano = parcelas();
    QString recusa;
    {
        // The inner block ends the Ampulheta before a message box can open.
        core::Ampulheta ampulheta;
        recusa = ConfereAlteracaoPagamento(Entrada, plano, Motivo->toPlainText(), vCredCliente, &linha);
    }
    if (!recusa.isEmpty()) {
        ui::showMessage(recusa);
        // The focus depends on the wording: a refusal that names no row and starts with "Digite"
        // is taken to concern the reason, and others lead to the grid. Rewording such a message in
        // ConfereAlteracaoPagamento changes where the cursor lands.
        if (linha < 0 && recusa.startsWith(QStringLiteral("Digite")))
            Motivo->setFocus();
        else
            Grid->setFocus();
        return;
    }
    // A failed write shows its error and leaves the dialog open with the plan still in the buffer,
    // so the user can correct it and press OK again.
    try {
        GravarAltPgRecebimento();
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()));
        return;
    }
    setModalResult(ui::mrOk);
}

QString TFrmAltFpg2::GravarAltPgRecebimento()
{
    core::Ampulheta ampulheta;
    // Descricao still holds only the original plan at this point. The new plan is appended after
    // the write succeeds, so a retry after an exception passes the same text as the first attempt.
    const QString novo = GravaAlteracaoPagamento(Entrada, parcelas(), Motivo->toPlainText().trimmed(),
                                                 Descricao->toPlainText());
    Descricao->appendPlainText(QStringLiteral("Nova forma de Recebimento/Pagamento:"));
    Descricao->appendPlainText(novo);
    return novo;
}

// Detaches what FormShow attached to the data module's buffer, so that the handler does not affect
// later users of AxRec.
void TFrmAltFpg2::FormClose()
{
    DM->AxRec.enableControls();
    DM->AxRec.beforeInsert = nullptr;
}

} // namespace nvx::invoicing

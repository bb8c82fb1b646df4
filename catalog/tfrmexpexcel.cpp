/*
 * Collects a publisher, a speciality and a target file, then hands them to ExportacaoProdutos,
 * which writes the spreadsheet. Publisher and speciality can be typed or selected here, or picked
 * in another screen, and the labels beside them show the matching names. BtnGravarClick checks the
 * input, runs the export with a progress callback and turns its result into a message. While the
 * form is open, the chosen speciality is also kept in the AxLkp scratch row, which is cancelled on
 * closing.
 */
#include "catalog/tfrmexpexcel.h"
#include "catalog/textoscatalogo.h"

#include "catalog/exportaprodutos.h"
#include "catalog/listaespecialidades.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_sql.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::catalog {

using nvx::core::DM;

TFrmExpExcel::TFrmExpExcel(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmExpExcel"));
    setWindowTitle(QStringLiteral("Exportação de Produtos para Excel"));
    resize(520, 230);
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    raiz->addLayout(g);

    g->addWidget(core::CriaRotulo(this, "LbEdit", "Editora:"), 0, 0);
    EdtEdit = new QLineEdit(this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    core::Maiusculas(EdtEdit);
    g->addWidget(EdtEdit, 0, 1);
    BtnEditora = core::CriaBotao(this, "BtnEditora", "&E");
    g->addWidget(BtnEditora, 0, 2);
    LblEditora = core::CriaRotulo(this, "LblEditora");
    LblEditora->setText(kTodasEditoras);
    g->addWidget(LblEditora, 0, 3);

    g->addWidget(core::CriaRotulo(this, "LbEspec", "Espec:"), 1, 0);
    EdtEspec = new QComboBox(this);
    EdtEspec->setObjectName(QStringLiteral("EdtEspec"));
    g->addWidget(EdtEspec, 1, 1);
    BtnEspec = core::CriaBotao(this, "BtnEspec", "&D");
    g->addWidget(BtnEspec, 1, 2);
    LblEspec = core::CriaRotulo(this, "LblEspec");
    LblEspec->setText(kTodasEspec);
    g->addWidget(LblEspec, 1, 3);

    g->addWidget(core::CriaRotulo(this, "LbArq", "Arquivo :"), 2, 0);
    EdArq = new QLineEdit(this);
    EdArq->setObjectName(QStringLiteral("EdArq"));
    g->addWidget(EdArq, 2, 1, 1, 3);
    BDir = core::CriaBotao(this, "BDir", "...");
    g->addWidget(BDir, 2, 4);

    g->addWidget(core::CriaRotulo(this, "LbGrav", "Gravação:"), 3, 0);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    g->addWidget(Barra1, 3, 1, 1, 4);
    g->setColumnStretch(3, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnGravar = core::CriaBotao(this, "BtnGravar", "&Gravar", 9);
    BtnLimpar = core::CriaBotao(this, "BtnLimpar", "&Limpar", 10);
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Sair", 2);
    for (QPushButton* b : {BtnGravar, BtnLimpar, BtnCancelar})
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    // Filled before the signals are connected, so that loading the list does not run the selection
    // handler.
    PreencheEspecialidades(EdtEspec);
    LISTA_IMAGENS(this);

    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    // Runs on user choices and on setCurrentIndex alike. The scratch row is written only while it
    // is in edit, since a selection may change when it is not. Index 0 stands for all specialities
    // and gives an empty code.
    connect(EdtEspec, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QString codigo = especialidade();
        if (DM->AxLkp.editing())
            DM->AxLkp[QStringLiteral("ESPEC")] = codigo;
        LblEspec->setText(i > 0 ? Bib::NomeEspec(codigo) : kTodasEspec);
    });
    Liga(BtnEditora, [this] { BtnEditoraClick(); });
    Liga(BtnEspec, [this] { BtnEspecClick(); });
    Liga(BDir, [this] { BDirClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnCancelar, [this] { setModalResult(ui::mrCancel); });
}

void TFrmExpExcel::formShow()
{
    Bib::EditaAxLkp();
}

// The scratch row only held the speciality chosen: nothing of it is posted.
void TFrmExpExcel::formClose()
{
    if (DM->AxLkp.editing())
        DM->AxLkp.cancel();
}

// Returns the code stored with the selected item, or an empty string for index 0 (all) and for -1
// (nothing selected). BtnGravarClick relies on the empty string to mean no speciality filter.
QString TFrmExpExcel::especialidade() const
{
    return EdtEspec->currentIndex() > 0 ? EdtEspec->currentData().toString() : QString();
}

void TFrmExpExcel::EdtEditChange()
{
    const QString c = EdtEdit->text();
    // Supplier codes are looked up only at six characters, so partial typing runs no query: five
    // characters simply blank the label. A six-character code that is not found blanks it too.
    LblEditora->setText(c.size() == 6 && Bib::AchaFornecedor(c) ? Bib::NomeFornecedor(c) : QString());
}

void TFrmExpExcel::BtnEditoraClick()
{
    const QVariantMap escolhido =
        core::escolheEmTela({QStringLiteral("TFrmForn"), {}}, this, QStringLiteral("BtnEditoraClick"));
    // An empty map means nothing was picked, and the current publisher stays.
    if (escolhido.isEmpty())
        return;
    // Setting the code fires EdtEditChange, which rewrites the label; the name from the picked row
    // is therefore set after it.
    EdtEdit->setText(escolhido.value(QStringLiteral("CODIGO")).toString());
    LblEditora->setText(escolhido.value(QStringLiteral("NOME")).toString());
}

void TFrmExpExcel::BtnEspecClick()
{
    QString codigo, nome;
    // When nothing is chosen, the combo and its label keep their current values.
    if (!core::escolheNoCadastro(QStringLiteral("Cadastro de Especialidades"),
                                 QStringLiteral("select * from espec order by nome"), codigo, nome, this))
        return;
    const int i = EdtEspec->findData(codigo);
    EdtEspec->setCurrentIndex(i < 0 ? 0 : i);
    LblEspec->setText(nome);
}

void TFrmExpExcel::BDirClick()
{
    QString arquivo = ui::ui().saveFileName(windowTitle(), QString(), QStringLiteral("excel (*.xlsx)"));
    if (arquivo.isEmpty())
        return;
    // A name typed without an extension gets one: "lista" becomes "lista.xlsx", while "lista.xlsx"
    // is left alone.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".xlsx");
    EdArq->setText(arquivo);
}

// Checks run from the filters to the file, and each failure shows a message and returns before the
// export starts.
void TFrmExpExcel::BtnGravarClick()
{
    ExportacaoProdutos exp;
    exp.editora = EdtEdit->text().trimmed();
    exp.especialidade = especialidade().trimmed();
    exp.arquivo = EdArq->text().trimmed();
    // One filter is enough; only a request with neither is refused, as it would cover the whole
    // catalogue.
    if (exp.editora.isEmpty() && exp.especialidade.isEmpty()) {
        ui::ui().message(QStringLiteral("Informação"), QStringLiteral("Selecione pelo menos uma editora ou especialidade."),
                         ui::Icon::Error);
        return;
    }
    if (exp.arquivo.isEmpty()) {
        ui::ui().message(QStringLiteral("Erro"), QStringLiteral("Selecione um diretório de destino antes de continuar."),
                         ui::Icon::Error);
        EdArq->setFocus();
        return;
    }
    // Only the folder is checked, not the file. A bare name such as "lista.xlsx" resolves against
    // the current directory.
    if (!QFileInfo(exp.arquivo).absoluteDir().exists()) {
        ui::ui().message(QStringLiteral("Erro"), QStringLiteral("Selecione um diretório válido."), ui::Icon::Error);
        EdArq->setFocus();
        return;
    }
    // The first call sets the bar's range, replacing that of an earlier export. After that the bar
    // moves every 500 products and at the last one: for 1200 products, at 500, 1000 and 1200.
    // processEvents lets the window handle pending events while the export is still running.
    exp.progresso = [this](int feitas, int total) {
        if (feitas == 1)
            Barra1->setMaximum(total);
        if (feitas % 500 == 0 || feitas == total) {
            Barra1->setValue(feitas);
            QCoreApplication::processEvents();
        }
    };
    ExportacaoProdutos::Resultado r;
    {
        // The block ends the hourglass before any of the result messages opens.
        core::Ampulheta ampulheta;
        r = exp.exporta(DM->connection());
    }
    // Reset whatever the result, so the next export starts from an empty bar.
    Barra1->setValue(0);
    switch (r) {
    case ExportacaoProdutos::Resultado::SemProdutos:
        ui::ui().message(QStringLiteral("Informação"), QStringLiteral("Não há produtos com estes critérios."),
                         ui::Icon::Information);
        break;
    case ExportacaoProdutos::Resultado::Demais:
        ui::ui().message(QStringLiteral("Informação"),
                         QStringLiteral("Produtos demais para uma planilha. Refine os critérios."), ui::Icon::Warning);
        break;
    case ExportacaoProdutos::Resultado::FalhaArquivo:
        ui::ui().message(QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."), ui::Icon::Error);
        break;
    case ExportacaoProdutos::Resultado::Gravado:
        ui::ui().message(QStringLiteral("Informação"), QStringLiteral("Arquivo gerado com sucesso."),
                         ui::Icon::Information);
        break;
    }
}

void TFrmExpExcel::BtnLimparClick()
{
    // Clearing a filled edit fires EdtEditChange, which blanks the label, so the "all publishers"
    // text has to be set afterwards.
    EdtEdit->clear();
    LblEditora->setText(kTodasEditoras);
    EdtEspec->setCurrentIndex(0);
    // Set explicitly because setCurrentIndex emits nothing when index 0 was already selected.
    LblEspec->setText(kTodasEspec);
    EdArq->clear();
    EdtEdit->setFocus();
}

} // namespace nvx::catalog

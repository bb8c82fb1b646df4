/*
 * Lets the user pick one of the text files in a folder and answers its full path.
 * EscolheArquivoAnterior checks the folder, fills the form through setPasta and shows it only when
 * the list has an entry. BtOkClick stores the path before closing with mrOk, and the path is read
 * only on that result, so any other way of closing gives an empty string.
 */
#include "exchange/tfrmarqant.h"
#include "core/forms/glifos.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::exchange {

namespace {

const QString kTituloArqAnt = QStringLiteral("Exportação de dados");

} // namespace

TFrmArqAnt::TFrmArqAnt(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmArqAnt"));
    setWindowTitle(QStringLiteral("Arquivos anteriores"));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(u8("Seleção de arquivos"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    FLBox = new QListWidget(this);
    FLBox->setObjectName(QStringLiteral("FLBox"));
    BtOk = new QPushButton(QStringLiteral("&OK"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setProperty("Tag", 9);
    BtCancela = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtCancela->setObjectName(QStringLiteral("BtCancela"));
    BtCancela->setProperty("Tag", 10);
    v->addWidget(Label1);
    v->addWidget(FLBox);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtOk);
    botoes->addWidget(BtCancela);
    v->addLayout(botoes);
    Liga(BtOk, [this] { BtOkClick(); });
    connect(FLBox, &QListWidget::itemDoubleClicked, this, [this] { BtOkClick(); });
    Liga(BtCancela, [this] {
        escolha_.clear();
        setModalResult(ui::mrCancel);
    });
    core::LISTA_IMAGENS(this);
}

void TFrmArqAnt::setPasta(const QString& pasta)
{
    // The list holds bare file names, so the folder is kept for BtOkClick to join to the chosen
    // one.
    pasta_ = pasta;
    FLBox->clear();
    QDir d(pasta);
    d.setNameFilters({QStringLiteral("*.txt")});
    d.setFilter(QDir::Files);
    d.setSorting(QDir::Name | QDir::IgnoreCase);
    // The mask matches the extension in any case ("VD010124.TXT" as "vd.txt").
    FLBox->addItems(d.entryList());
}

bool TFrmArqAnt::vazia() const
{
    return FLBox->count() == 0;
}

void TFrmArqAnt::BtOkClick()
{
    QListWidgetItem* item = FLBox->currentItem();
    // An item can be current without being selected, for instance after Ctrl+click deselects it,
    // so both are checked.
    if (!item || !item->isSelected()) {
        ui::ui().message(kTituloArqAnt, QStringLiteral("Selecione um arquivo."), ui::Icon::Error);
        FLBox->setFocus();
        return;
    }
    escolha_ = QDir(pasta_).absoluteFilePath(item->text());
    setModalResult(ui::mrOk);
}

QString EscolheArquivoAnterior(const QString& pasta)
{
    // The blank test is needed besides exists(): QDir takes an empty path as the current
    // directory, which does exist.
    if (pasta.trimmed().isEmpty() || !QDir(pasta).exists()) {
        ui::ui().message(kTituloArqAnt, u8("Diretório inválido: ") + pasta, ui::Icon::Error);
        return QString();
    }
    TFrmArqAnt f;
    f.setPasta(pasta);
    if (f.vazia()) {
        ui::ui().message(kTituloArqAnt, u8("Não há arquivos anteriores para este processo."), ui::Icon::Error);
        return QString();
    }
    f.showModal();
    return f.modalResult() == ui::mrOk ? f.escolha() : QString();
}

} // namespace nvx::exchange

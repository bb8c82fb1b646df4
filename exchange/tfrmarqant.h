#pragma once
// The picker of a file an export routine wrote earlier, to be saved or sent again.
#include "core/forms/tfrmbase.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace nvx::exchange {

// "Arquivos anteriores": the ".txt" files of one folder (the extension in any case).
class TFrmArqAnt : public core::TFrmBase {
public:
    explicit TFrmArqAnt(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr; // "Seleção de arquivos"
    QListWidget* FLBox = nullptr;
    QPushButton* BtOk = nullptr;
    QPushButton* BtCancela = nullptr;

    // Points the list at `pasta`.
    void setPasta(const QString& pasta);
    bool vazia() const;
    // The full path of the file chosen; empty when none.
    QString escolha() const { return escolha_; }

private:
    void BtOkClick();

    QString pasta_;
    QString escolha_;
};

// Offers the ".txt" files of `pasta` and answers the chosen file's full path, or
// empty: after "Diretório inválido: <pasta>" when the folder is empty or missing,
// after "Não há arquivos anteriores para este processo." when it holds none, or when
// the user chose none.
QString EscolheArquivoAnterior(const QString& pasta);

} // namespace nvx::exchange

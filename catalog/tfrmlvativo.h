#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QComboBox;
class QLineEdit;
class QTableView;

namespace nvx::db {
class DataSetModel;
}

namespace nvx::catalog {

// "Ativa/Desativa Produtos": products found by code or by criteria, each flipped
// active or inactive by a double click in the list's own memory, and stored all at
// once by "&Gravar" (GravaAtivacao); leaving by "&Sair" stores nothing.
class TFrmLvAtivo : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmLvAtivo(QWidget* parent = nullptr);
    ~TFrmLvAtivo() override;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void GrdManutencaoDblClick();
    void BtnEditoraClick();
    void BtnPesqEspClick();
    void BtnPesqStClick();
    void EdtEditChange();
    void EdtEspecChange();
    void EdtPesqSTChange();

    // The list; posted flips stay in its rows.
    db::Query Lista;

    QLineEdit* EdtCod;
    QLineEdit* EdtAutor;
    QLineEdit* EdtTitulo;
    QLineEdit* EdtEdit;
    QLabel* LblEditora;
    QLineEdit* EdtEspec;
    QLabel* LblEspec;
    QLineEdit* EdtPesqST;
    QLabel* LblStatus;
    QComboBox* CbMostrar;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QPushButton* BtnEditora;
    QPushButton* BtnPesqEsp;
    QPushButton* BtnPesqSt;
    QLabel* LblQtde;
    QTableView* GrdManutencao;

protected:
    // "&Gravar".
    void BtnVisClick(QObject* Sender) override;

private:
    void falha(QLineEdit* campo, const QString& mensagem);
    db::DataSetModel* modelo_ = nullptr;
};

} // namespace nvx::catalog

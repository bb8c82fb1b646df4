#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QLineEdit;
class QPushButton;

namespace nvx::parties {

// "Cadastro": the one registry of the tables that are a code and a name (statuses,
// banks, customer types, specialities, sections) over the data module's query Cad,
// and the picker of such a row, of a school, a supplier or a customer. The opener
// sets Cad's statement and the caption; the caption chooses how "&Filtrar" searches
// and which use of the code keeps a row from being deleted.
class TFrmCad : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmCad(QWidget* parent = nullptr);

    // The picker protocol in one call: Cad reopened on `sql`, the caption set, no
    // insertion, shown modally. True when a row was picked; its CODIGO and NOME are
    // then in `codigo` and `nome`.
    static bool Escolhe(const QString& caption, const QString& sql, QString& codigo, QString& nome,
                        QWidget* parent = nullptr);

    // Selection only: "Se&lecionar" and "&Sair" remain (the school pickers).
    void AtivaSelecao();
    // Refused while the code is in use, as the caption's table says; with a caption
    // of no such table nothing is deleted.
    void Excluir() override;
    // Posts, then reopens Cad and the shared ESPEC table.
    void Confirmar() override;
    void BtnFiltrarClick();
    void EdtPesquisaKeyPress(QChar& Key) override;

    QLineEdit* DBCodigo;
    QLineEdit* DBNome;
    QPushButton* BtnFiltrar;

protected:
    void formShow() override;

private:
    // Whether a row uses the code, by the check of the caption's table.
    bool CodigoEmUso(const QString& codigo) const;
    // Deletes the row of the code unless it is in use, in one statement; answers the
    // rows deleted.
    int ExcluiSeLivre(const QString& codigo) const;
};

} // namespace nvx::parties

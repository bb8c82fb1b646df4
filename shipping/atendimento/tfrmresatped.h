#pragma once
#include "core/forms/tfrmmodrel.h"

#include <QHash>

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping::atendimento {

// "Resumo de Atendimento de Pedidos - Analítico" (landscape): the orders of the list
// by band, the student of an order under its customer, the count of each band and of
// the report.
class TFrmResAtPed : public core::TFrmModRel {
public:
    TFrmResAtPed(db::DataSet& lista, const QString& titulo, QWidget* parent = nullptr);

    // The band's heading: 0 "Pedidos sem nenhum item atendido" ... 3 "Pedidos com 100%
    // dos itens atendidos".
    static QString TituloBanda(int perc);
    // "Aluno: " + name + " / " + school + " / " + grade of the order's student when
    // exactly one student has the customer and number; empty otherwise.
    QString LinhaAluno(const QString& cliforn, int aluno) const;

private:
    void leAlunos();

    db::DataSet& lista_;
    QHash<QString, QString> alunos_; // "customer|number" -> the student line; "" when not exactly one
    int noGrupo_ = 0, noRelatorio_ = 0;
};

} // namespace nvx::shipping::atendimento

#pragma once
// Base of the tests of a party registry guarded by a right of the user's row.
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/query.h"

namespace nvx::testing {

class RegistroTest : public SistemaTest {
protected:
    // `coluna`: the right of US that lets the user change the registry's rows.
    explicit RegistroTest(const char* coluna) : coluna_(QString::fromLatin1(coluna)) { }

    // The logged-in user MARIA, alone in US, with or without that right.
    void direito(bool edita)
    {
        exec(QStringLiteral("DELETE FROM US"));
        exec(QStringLiteral("INSERT INTO US (NOME, %1) VALUES ('MARIA', ?)").arg(coluna_), {edita});
        dm_->US.close();
        dm_->US.open();
    }

private:
    QString coluna_;
};

} // namespace nvx::testing

#pragma once
#include "core/testing/sistematest.h"

// Base of the item-tax tests: a branch in SP under the normal regime that takes the
// ICMS base at list price, the rates of SP and RJ, the sale "2" of TPOP and the
// contributor customer 004567.
class ImpostosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec("INSERT INTO EMPRESA (FILIAL, ESTADO, CRT, PRVDICMS) VALUES ('001', 'SP', 3, ?)", {false});
        exec("INSERT INTO TABICMS (CODIGO, ALIQ, ALIQINT) VALUES ('SP', 7, 18)");
        exec("INSERT INTO TABICMS (CODIGO, ALIQ, ALIQINT) VALUES ('RJ', 12, 20)");
        exec("INSERT INTO TPOP (CODIGO, NOME, ESTADO, FORA, EXTERIOR, ISENTOPF, STESTADO, STFORA) "
             "VALUES ('2', 'VENDA DE MERCADORIA', '5102', '6102', '7102', '6108', '5405', '6404')");
        exec("INSERT INTO CLIFORN (CODIGO, TIPO, FJ, INSCR) VALUES ('004567', 'C', 'J', '110042490114')");
    }
};

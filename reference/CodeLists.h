#pragma once
// The small code tables that forms offer as list boxes, items "code=name".

#include <QString>

class QComboBox;

enum class TCodeList {
    Subordination,    // 隶属关系, d_lsgx
    RegistrationType, // 登记注册类型, d_djzclx (the types in use)
    EnterpriseSize,   // 企业规模, d_qygm
};

// Appends the list's items in code order, after `placeholder` when one is given.
void FillCodeList(QComboBox *box, TCodeList list, const QString &placeholder = QString());

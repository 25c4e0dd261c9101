// The cash-flow category select: "Needs a category" first, then a group for each
// kind of money, the not-counted one without a heading.

import type { SelectHTMLAttributes } from "react";
import { CATEGORY_GROUPS, NEEDS_A_CATEGORY, hasGroupHeading } from "./bank-model";

export function CategoryOptions({ first = NEEDS_A_CATEGORY, firstValue = "" }: { first?: string; firstValue?: string }) {
  return (
    <>
      <option value={firstValue}>{first}</option>
      {CATEGORY_GROUPS.map((group) => {
        const options = group.categories.map((category) => (
          <option key={category.key} value={category.key}>
            {category.label}
          </option>
        ));
        return hasGroupHeading(group) ? (
          <optgroup key={group.key} label={group.label}>
            {options}
          </optgroup>
        ) : (
          options
        );
      })}
    </>
  );
}

export function CategorySelect(props: SelectHTMLAttributes<HTMLSelectElement>) {
  return (
    <select {...props}>
      <CategoryOptions />
    </select>
  );
}
